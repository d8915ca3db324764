// The toolkit's floor on Windows, built the same way (static Qt, same flags): a QApplication
// and one fixed-size window with one label, measured to its first frame.
#include "first_frame.h"

#include <QLabel>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(784, 562);
    QLabel caption(QStringLiteral("вариант 1"), &window);
    caption.move(8, 216);
    FirstFrame probe(&window, [] { return true; });
    window.show();
    return application.exec();
}
