// Program code may not include Qt: this must not build.
#include <QWidget>
