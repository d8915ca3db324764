// (b′) The window with stock Qt Widgets, as anyone would first write it: the fonts named by the
// design's families ("Arial", "Arial Narrow", which Qt finds through its fallback search where
// only their stand-ins are installed), the pictures loaded as QPixmap through Qt's JPEG plugin.
#include "probe.h"
#include "stock_window.h"

int main(int argc, char *argv[]) {
    ProbeApplication application(argc, argv);
    return RunStockWindow(application,
                          {QStringLiteral("Arial"), QStringLiteral("Arial Narrow"),
                           [](const char *path) { return QPixmap(QString::fromLatin1(path)); }});
}
