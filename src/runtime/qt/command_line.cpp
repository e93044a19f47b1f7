#include "runtime/qt/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>

namespace rt::qt {
namespace {

const QString kProgram = QStringLiteral("lumo");
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");
const QString kTrace = QStringLiteral("trace");
const QString kTraceLimit = QStringLiteral("trace-limit");
const char* const kDescription =
    "Watch thread-synchronisation primitives at work on a shared in-memory table.\n"
    "Toolkit options such as -platform and -style are accepted as well.";

// The options lumo knows. Single-dash words are read as whole options, so a
// toolkit option such as "-reverse" is never taken for "-r -e -v ...".
void describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(QString::fromUtf8(kDescription));
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addOption({{QStringLiteral("h"), kHelp}, QStringLiteral("Print this help and exit.")});
  parser.addOption(
      {{QStringLiteral("v"), kVersion}, QStringLiteral("Print the version and exit.")});
  parser.addOption({kTrace,
                    QStringLiteral("Record the threads from start to exit and write them to FILE "
                                   "as a trace that chrome://tracing and the Perfetto UI open."),
                    QStringLiteral("FILE")});
  parser.addOption(
      {kTraceLimit,
       QStringLiteral("Stop adding to the trace once it holds MB megabytes (default %1); lumo "
                      "goes on.")
           .arg(kDefaultTraceLimitMb),
       QStringLiteral("MB")});
}

// The megabytes "--trace-limit" gives: a whole number, 1 or more.
std::optional<std::uint64_t> traceLimitMb(const QCommandLineParser& parser) {
  bool whole = false;
  const qulonglong mb = parser.value(kTraceLimit).toULongLong(&whole);
  if (!whole || mb == 0) return std::nullopt;
  return mb;
}

void print(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  std::fflush(stream);
}

}  // namespace

std::optional<int> answerBeforeToolkit(int argc, char** argv) {
  QCoreApplication::setApplicationName(kProgram);
  QCoreApplication::setApplicationVersion(QStringLiteral(LUMO_VERSION));
  QGuiApplication::setDesktopFileName(kProgram);

  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser parser;
  describe(parser);
  // The toolkit's options are still here and unknown to this parser, so a
  // failed parse says nothing yet: only the two requests are looked at.
  parser.parse(arguments);
  if (parser.isSet(kHelp)) {
    // The help's usage line names the program as started; the parser reads
    // that from an application object, which needs no display.
    const QCoreApplication named(argc, argv);
    print(stdout, parser.helpText());
    return 0;
  }
  if (parser.isSet(kVersion)) {
    print(stdout, QStringLiteral("%1 %2\n").arg(kProgram, QCoreApplication::applicationVersion()));
    return 0;
  }
  return std::nullopt;
}

std::optional<int> refuseLeftovers(const QStringList& arguments) {
  QCommandLineParser parser;
  describe(parser);
  QString error;
  if (!parser.parse(arguments))
    error = parser.errorText();
  else if (!parser.positionalArguments().isEmpty())
    error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
  else if (parser.isSet(kTrace) && parser.value(kTrace).isEmpty())
    error = QStringLiteral("Missing file name after '--trace'.");
  else if (parser.isSet(kTraceLimit) && !parser.isSet(kTrace))
    error = QStringLiteral("'--trace-limit' needs '--trace FILE'.");
  else if (parser.isSet(kTraceLimit) && !traceLimitMb(parser))
    error = QStringLiteral("Invalid size '%1' after '--trace-limit': give whole megabytes.")
                .arg(parser.value(kTraceLimit));
  if (error.isEmpty()) return std::nullopt;
  print(stderr, QStringLiteral("%1: %2 Try '%1 --help'.\n").arg(kProgram, error));
  return kUsageError;
}

std::optional<TraceRequest> traceRequest(const QStringList& arguments) {
  QCommandLineParser parser;
  describe(parser);
  if (!parser.parse(arguments) || !parser.isSet(kTrace)) return std::nullopt;
  TraceRequest request{.path = parser.value(kTrace).toLocal8Bit().toStdString()};
  if (parser.isSet(kTraceLimit)) request.limitMb = traceLimitMb(parser).value_or(request.limitMb);
  return request;
}

}  // namespace rt::qt
