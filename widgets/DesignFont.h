#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The window is laid out in pixels, so its fonts are given as a family and a
// character height in pixels. Full hinting gives the whole-pixel glyph advances of
// classic desktop text, which the layout's line breaks and label sizes were made with.
struct DesignFont {
    QString family;      // empty: the inherited family
    int pixelHeight = 0; // 0: the inherited size

    // Built from the family and the height alone: regular weight and style, no underline or
    // strike-out, whatever the desktop's font is (a bold italic desktop font would otherwise make
    // every control bold italic and rewrap the statement). Only an unset family or height is
    // taken from `inherited`.
    QFont resolve(const QFont &inherited) const;
};
