#pragma once
// The design families' fonts, one file per font system chosen by the build:
// FontconfigFontSetup.cpp where Qt draws through fontconfig, WindowsFontSetup.cpp on Windows.

#include <QString>

// Where fontconfig is used: loads its configuration as FcInit would, without its listing of the
// template folder (see FontconfigFontSetup.cpp). Call it first thing, before the application
// object or anything else touches fontconfig; on any failure it does nothing and FcInit loads as
// usual later. Elsewhere nothing.
void PrepareFonts();

// The family a font should ask Qt for to draw `family`: the family itself where it is installed,
// else the font that stands in for it. With fontconfig: the installed family fontconfig
// substitutes (its metric-compatible stand-in), named to Qt so that it is matched at once: asked
// for a family that is not installed, Qt first works out a fallback list for it, which costs
// about 10 M instructions per family (QFont::insertSubstitution and a stand-in after the design
// family in QFont::setFamilies both still pay for it). What is drawn is the same either way. On
// Windows: the Liberation font built into the program for "Arial" or "Arial Narrow". Needs the
// application object; DesignFont calls it.
QString ResolveDesignFamily(const QString &family);

// Where fontconfig is used: the family it matches for `family` after its substitution rules
// (what fc-match names).
QString FontconfigStandIn(const QString &family);
