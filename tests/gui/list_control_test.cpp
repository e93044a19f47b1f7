// The list control on Qt: columns and headers from the column format, lines
// read only where drawn, refreshes that redraw changed lists only and
// coalesce, the selection kept within the entries, and copying a line.

#include <QAccessible>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTreeView>
#include <chrono>
#include <thread>

#include "qt_gui_support.h"
#include "runtime/qt/dialog_units.h"
#include "ui/automation.h"
#include "ui/line_tones.h"
#include "ui/picture.h"
#include "windows/thread_monitor_window.h"

namespace {

using rt::ui::Align;
using rt::ui::WindowKind;

// According to the first format case below, this format gives three resizable columns of 70, 86
// and 50 dialog units headed C 0, C 1 and C 2. Only the first column's data is right-aligned.
constexpr const char* kQueueFormat = "70D(2)|M~C 0~L@n-20.0@86L(2)|M~C 1~@s200@50L(2)|M~C 2~@s200@";

// Any position or size left as kNotGiven is left to the layer; the format test shows a list with
// no size filling the client area.
rt::ui::Control listControl(const std::string& format, int x = rt::ui::kNotGiven,
                            int y = rt::ui::kNotGiven, int width = rt::ui::kNotGiven,
                            int height = rt::ui::kNotGiven) {
  rt::ui::Control control;
  control.kind = rt::ui::ControlKind::List;
  control.label = "?QLIST";
  control.format = format;
  control.x = x;
  control.y = y;
  control.width = width;
  control.height = height;
  return control;
}

// An owned 279 x 278 viewer window that holds the given controls.
rt::ui::WindowDefinition viewerDefinition(std::vector<rt::ui::Control> controls) {
  auto definition = gui::windowDefinition(WindowKind::Owned, "Global Queue", 279, 278);
  definition.controls = std::move(controls);
  return definition;
}

// The n-th list of a window (1-based, in definition order); display thread.
QTreeView* listWidget(rt::ui::WindowId window, int n = 1) {
  const auto lists = gui::layer().widget(window)->findChildren<QTreeView*>();
  // Returns nullptr when the window has fewer than n lists.
  return n <= lists.size() ? lists.at(n - 1) : nullptr;
}

// Pixels darker than the background in a part of an image: drawn text.
int inkIn(const QImage& image, const QRect& part) {
  // Counts pixels with a grey level below 128. Coordinates outside the image are skipped, so part
  // may run past its edges.
  int ink = 0;
  for (int y = part.top(); y <= part.bottom(); ++y)
    for (int x = part.left(); x <= part.right(); ++x)
      if (image.valid(x, y) && qGray(image.pixel(x, y)) < 128) ++ink;
  return ink;
}

int selectedRow(const QTreeView& list) {
  const auto rows = list.selectionModel()->selectedRows();
  // Returns -1 when nothing is selected.
  return rows.isEmpty() ? -1 : rows.front().row();
}

// The vectors run in parallel: one element per column, in header order.
struct FormatCase {
  std::string format;
  std::vector<int> widths;
  std::vector<bool> resizable;
  std::vector<std::string> headers;
  std::vector<Qt::Alignment> headerAlign;
  std::vector<Qt::Alignment> dataAlign;
};

TEST(QtListControl, ColumnsAndHeadersFollowTheFormat) {
  const std::vector<FormatCase> cases = {
      {kQueueFormat,
       {70, 86, 50},
       {true, true, true},
       {"C 0", "C 1", "C 2"},
       {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft},
       {Qt::AlignRight, Qt::AlignLeft, Qt::AlignLeft}},
      {"40R~Amount~C60L|~Name~",
       {40, 60},
       {false, false},
       {"Amount", "Name"},
       {Qt::AlignHCenter, Qt::AlignLeft},
       {Qt::AlignRight, Qt::AlignLeft}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.format);
    gui::RowSource source(5);
    // The five rows given by the source are the five rows the model must report.
    gui::OpenWindow viewer(viewerDefinition({listControl(c.format)}), 0, {&source});
    EXPECT_EQ(gui::layer().listHeaders(viewer.id(), 1), c.headers);
    gui::layer().onDisplay([&] {
      QWidget* client = gui::layer().widget(viewer.id());
      QTreeView* list = listWidget(viewer.id());
      ASSERT_NE(list, nullptr);
      const rt::qt::DialogUnits units(client->font());
      const QHeaderView* header = list->header();
      ASSERT_EQ(header->count(), static_cast<int>(c.widths.size()));
      for (int i = 0; i < header->count(); ++i) {
        SCOPED_TRACE(i);
        const auto column = static_cast<std::size_t>(i);
        // Each section's pixel width is the column's dialog-unit width converted with the client
        // window's font.
        EXPECT_EQ(header->sectionSize(i), units.toPixelsX(c.widths[column]));
        EXPECT_EQ(header->sectionResizeMode(i),
                  c.resizable[column] ? QHeaderView::Interactive : QHeaderView::Fixed);
        const auto headerAlign = list->model()
                                     ->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole)
                                     .value<Qt::Alignment>();
        // Only the horizontal flags are compared, so any vertical alignment the model adds is
        // ignored.
        EXPECT_EQ(headerAlign & Qt::AlignHorizontal_Mask, c.headerAlign[column]);
        const auto dataAlign =
            list->model()->index(0, i).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        EXPECT_EQ(dataAlign & Qt::AlignHorizontal_Mask, c.dataAlign[column]);
      }
      // Grabbing the header proves that each section's text is actually painted, not only present
      // in the model.
      const QImage drawn = list->header()->grab().toImage();
      for (int i = 0; i < header->count(); ++i) {
        const QRect section(header->sectionViewportPosition(i), 0, header->sectionSize(i),
                            header->height());
        EXPECT_GT(inkIn(drawn, section), 0) << "header text of column " << i << " is drawn";
      }
      // Columns never scroll sideways, while rows may scroll vertically.
      EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      EXPECT_NE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      // Width and height not given: the list fills the client area.
      EXPECT_EQ(list->geometry(), client->rect());
      EXPECT_EQ(list->model()->rowCount(), 5);
    });
  }
}

TEST(QtListControl, ReadsOnlyTheLinesItDrawsOncePerPaint) {
  gui::RowSource source(100000);
  gui::OpenWindow viewer(viewerDefinition({listControl(kQueueFormat)}), 0, {&source});
  gui::layer().onDisplay([&] {
    QTreeView* list = listWidget(viewer.id());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 100000);
    const int rowHeight = list->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    // One more row than fits whole is allowed for a partly shown row: a 400 px viewport with 20 px
    // rows allows 21 reads.
    const int visibleRows = list->viewport()->height() / rowHeight + 1;
    const int before = source.reads();
    list->viewport()->grab();  // paints now, whether or not the window is exposed yet
    const int read = source.reads() - before;
    EXPECT_GT(read, 0) << "a paint draws lines";
    EXPECT_LE(read, visibleRows) << "each drawn line is read once, and only drawn lines";
    // Scrolling to the bottom must make the next paint read the rows that come into view.
    list->scrollToBottom();
    const int beforeScroll = source.reads();
    list->viewport()->grab();
    EXPECT_GT(source.reads(), beforeScroll) << "scrolling reads the newly visible lines";
  });
}

TEST(QtListControl, RefreshRedrawsChangedListsOnlyAndCoalesces) {
  gui::RowSource quiet(10);
  gui::RowSource busy(10);
  // The two lists are stacked: quiet on top, busy from y 140 down.
  gui::OpenWindow viewer(viewerDefinition({listControl(kQueueFormat, 0, 0, 279, 130),
                                           listControl(kQueueFormat, 0, 140, 279, 130)}),
                         0, {&quiet, &busy});
  auto& ui = gui::layer().automation();

  // Many changes, each followed by a refresh request, from two threads.
  const auto started = std::chrono::steady_clock::now();
  // Each writer makes 2000 changes, each followed by a refresh request, so the two threads
  // together send 4000 requests.
  auto writer = [&] {
    for (int i = 0; i < 2000; ++i) {
      busy.resize(10 + i % 7);
      gui::layer().requestRefresh();
    }
  };
  std::thread first(writer);
  std::thread second(writer);
  first.join();
  second.join();
  // A last change no earlier refresh can have shown: once it is on screen,
  // every change before it has been seen.
  busy.resize(100);
  gui::layer().requestRefresh();
  ASSERT_TRUE(rt::ui::waitUntil(ui, [&] { return ui.listLines(viewer.id(), 2).size() == 100u; }));
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  const int redraws = ui.listRedraws(viewer.id(), 2);
  // At one redraw per 16 ms frame plus 2 spare, 500 ms of work allows at most 33 redraws.
  EXPECT_LE(redraws, elapsed.count() / 16 + 2) << "at most one redraw per displayed frame";

  // A later refresh that finds only the other list changed leaves this one.
  quiet.resize(3);
  gui::layer().requestRefresh();
  // A first redraw count of 1 for the quiet list shows that none of the 4000 busy refreshes redrew
  // it.
  ASSERT_TRUE(rt::ui::waitUntil(ui, [&] { return ui.listRedraws(viewer.id(), 1) == 1; }));
  EXPECT_EQ(ui.listRedraws(viewer.id(), 2), redraws);
  EXPECT_EQ(ui.listLines(viewer.id(), 1).size(), 3u);
}

TEST(QtListControl, KeepsTheSelectionWithinTheEntries) {
  gui::RowSource source(100);
  gui::OpenWindow viewer(viewerDefinition({listControl(kQueueFormat)}), 0, {&source});
  auto& ui = gui::layer().automation();
  ASSERT_TRUE(ui.selectListLine(viewer.id(), 1, 90));
  EXPECT_FALSE(ui.selectListLine(viewer.id(), 1, 101));
  source.resize(40);
  gui::layer().requestRefresh();
  ASSERT_TRUE(rt::ui::waitUntil(ui, [&] { return ui.listRedraws(viewer.id(), 1) == 1; }));
  gui::layer().onDisplay([&] { EXPECT_EQ(selectedRow(*listWidget(viewer.id())), 39); });
}

TEST(QtListControl, CopyPutsTheSelectedLinesValuesOnTheClipboard) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  gui::RowSource source(10);
  gui::OpenWindow viewer(viewerDefinition({listControl(kQueueFormat)}), frame.id(), {&source});
  auto& ui = gui::layer().automation();
  ASSERT_TRUE(ui.selectListLine(viewer.id(), 1, 3));
  ASSERT_TRUE(ui.chooseMenu(gui::kCopyNumber));

  // The expected text is built with the same parser and formatter the list uses, with the fields
  // joined by tabs.
  const auto columns =
      std::get<std::vector<rt::ui::Column>>(rt::ui::parseColumnFormat(kQueueFormat));
  std::vector<rt::ui::FieldValue> values;
  source.line(3, values);
  std::vector<std::string> texts;
  rt::ui::formatLine(columns, values, texts);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(ui.clipboard(), texts[0] + "\t" + texts[1] + "\t" + texts[2]);
  EXPECT_NE(ui.clipboard().find("\tTest 3\t"), std::string::npos);
}

}  // namespace

// Marked lines: each in its tone's background, on a light and on a dark
// palette, with black or white text, and each cell described for a screen
// reader; a selected line keeps the selection's colours.
TEST(QtListControl, MarkedLinesAreDrawnInTheirToneAndDescribed) {
  // The allowed distance from the ink's grey, so that smoothed stroke pixels are still counted.
  constexpr int kInkNear = 64;  // grey levels
  gui::RowSource source(4);
  source.mark(2, {rt::ui::LineTone::Caution, "fila alterada"});
  source.mark(3, {rt::ui::LineTone::Alert, "fila rota"});
  gui::OpenWindow viewer(viewerDefinition({listControl(kQueueFormat)}), 0, {&source});
  const auto lines = gui::layer().markedLines(viewer.id(), 1);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].mark.description, "fila alterada");
  EXPECT_EQ(lines[2].mark.tone, rt::ui::LineTone::Alert);
  EXPECT_EQ(lines[3].mark, rt::ui::LineMark{});

  struct Case {
    const char* name;
    QColor base, text;
  } palettes[] = {{"light", QColor(255, 255, 255), QColor(0, 0, 0)},
                  {"dark", QColor(32, 32, 32), QColor(230, 230, 230)}};
  for (const Case& palette : palettes) {
    SCOPED_TRACE(palette.name);
    gui::layer().onDisplay([&] {
      QTreeView* list = listWidget(viewer.id());
      ASSERT_NE(list, nullptr);
      QPalette colours = list->palette();
      colours.setColor(QPalette::Base, palette.base);
      colours.setColor(QPalette::Text, palette.text);
      list->setPalette(colours);
      list->clearSelection();
      // The light base has a lightness of 255 and the dark base 32, so only the second counts as
      // dark.
      const bool dark = palette.base.lightness() < 128;
      const QImage drawn = list->viewport()->grab().toImage();
      // Grabbed images are in device pixels, so logical points are scaled by this ratio before
      // pixels are read.
      const qreal scale = drawn.devicePixelRatio();
      // A point of the second column's cell right of its short text.
      const auto backgroundOf = [&](int row) {
        const QRect cell = list->visualRect(list->model()->index(row, 1));
        return QColor(drawn.pixel(QPoint(cell.right() - 4, cell.center().y()) * scale));
      };
      const auto expected = [&](rt::ui::LineTone tone) {
        const rt::ui::Rgb rgb = rt::ui::toneColours(tone, dark)->background;
        return QColor(rgb.red, rgb.green, rgb.blue);
      };
      EXPECT_EQ(backgroundOf(1), expected(rt::ui::LineTone::Caution));
      EXPECT_EQ(backgroundOf(2), expected(rt::ui::LineTone::Alert));
      // The unmarked fourth row keeps the palette's own base colour.
      EXPECT_EQ(backgroundOf(3), palette.base);
      // The text of a marked line is the tone's: dark ink on light, light on
      // dark. Its strokes are smoothed, so count pixels near the ink's grey.
      const QRect text = list->visualRect(list->model()->index(2, 1));
      const rt::ui::Rgb ink = rt::ui::toneColours(rt::ui::LineTone::Alert, dark)->text;
      const int inkGrey = qGray(ink.red, ink.green, ink.blue);
      int tonedInk = 0;
      for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x < text.center().x(); ++x)
          if (std::abs(qGray(drawn.pixel(QPoint(x, y) * scale)) - inkGrey) < kInkNear) ++tonedInk;
      EXPECT_GT(tonedInk, 0);
    });
  }

  gui::layer().onDisplay([&] {
    QTreeView* list = listWidget(viewer.id());
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableInterface(), nullptr);
    // Every cell of a row carries that row's mark description; unmarked rows have an empty one.
    const char* described[] = {"", "fila alterada", "fila rota", ""};
    for (int row = 0; row < 4; ++row)
      for (int column = 0; column < 3; ++column) {
        QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(QAccessible::Description).toStdString(), described[row])
            << row << ", " << column;
      }
  });
  ASSERT_TRUE(gui::layer().selectListLine(viewer.id(), 1, 3));
  gui::layer().onDisplay([&] {
    QTreeView* list = listWidget(viewer.id());
    const QImage drawn = list->viewport()->grab().toImage();
    const QRect cell = list->visualRect(list->model()->index(2, 1));
    const QColor selected(
        drawn.pixel(QPoint(cell.right() - 4, cell.center().y()) * drawn.devicePixelRatio()));
    // The dark palette was the last one set, so the dark alert background is the colour the
    // selection must cover.
    const rt::ui::Rgb alert = rt::ui::toneColours(rt::ui::LineTone::Alert, true)->background;
    EXPECT_NE(selected, QColor(alert.red, alert.green, alert.blue));
  });
}

// With more threads than its table shows, the monitor's table has a
// vertical scroll bar, and its columns still fit beside it: the last one is
// seen whole, with no horizontal scrolling.
TEST(QtListControl, TheMonitorsTableShowsItsLastColumnBesideItsScrollBar) {
  constexpr int kManyThreads = 100;
  // The lock source has one row and the thread source 100, enough to need a vertical scroll bar;
  // the thread table is the window's second list.
  gui::RowSource lock(1), threads(kManyThreads);
  gui::OpenWindow monitor(lumo::monitorDeHilosDefinition(), 0, {&lock, &threads});
  gui::layer().onDisplay([&] {
    QTreeView* table = listWidget(monitor.id(), 2);
    ASSERT_NE(table, nullptr);
    // The room beside the scroll bar is the table's width less both frame sides and the scroll
    // bar's preferred width. The header's length, the total width of all columns, must fit in it.
    const int beside =
        table->width() - 2 * table->frameWidth() - table->verticalScrollBar()->sizeHint().width();
    EXPECT_LE(table->header()->length(), beside)
        << "the columns take " << table->header()->length() << " pixels of " << beside;
  });
}
