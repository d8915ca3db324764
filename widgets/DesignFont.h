#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The window is laid out in pixels, so its fonts are given as a family and a
// character height in pixels. Full hinting gives the whole-pixel glyph advances of
// classic desktop text, which the layout's line breaks and label sizes were made with.
struct DesignFont {
    QString family;
    int pixelHeight = 0; // 0: the widget keeps its inherited size

    QFont resolve(const QFont &inherited) const;
};
