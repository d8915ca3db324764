/*
 * Makes the widget inert; the fixed zero size outlasts any later resize.
 */
#include "TXPManifest.h"

TXPManifest::TXPManifest(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_DontShowOnScreen);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
}
