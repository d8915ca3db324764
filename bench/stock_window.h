#pragma once
// The window of the two stock Qt programs, written the obvious way with stock Qt Widgets
// (QWidget, QLabel, QPushButton): same geometry, fonts, colours and texts as ours, the same
// variant and answer behaviour. The programs differ only in how they name the fonts and how they
// decode the pictures.
#include <QFont>
#include <QPixmap>
#include <QString>
#include <functional>

class ProbeApplication;

struct StockLook {
    QString sans;                                         // the statement's family
    QString narrow;                                       // every other control's family
    std::function<QPixmap(const char *resource)> picture; // a picture from its resource path
    QFont::HintingPreference hinting = QFont::PreferDefaultHinting; // of both fonts
};

// Builds the window, shows it under `application`'s probe and runs the event loop.
int RunStockWindow(ProbeApplication &application, const StockLook &look);
