#pragma once
// The design families' fonts, one file per font system chosen by the build:
// FontconfigFontSetup.cpp where Qt draws through fontconfig, WindowsFontSetup.cpp on Windows.

class QString;

// Where fontconfig is used: loads its configuration as FcInit would, without its listing of the
// template folder (see FontconfigFontSetup.cpp). Call it first thing, before the application
// object or anything else touches fontconfig; on any failure it does nothing and FcInit loads as
// usual later. Elsewhere nothing.
void PrepareFonts();

// Where `family` is not installed, makes the font that stands in for it the one a font asking for
// `family` gets, once per family. With fontconfig: the installed family fontconfig substitutes
// (its metric-compatible stand-in) is named to Qt's font database, so that it is matched at once
// instead of through Qt's fallback search; what is drawn is the same either way. On Windows: the
// Liberation font built into the program for "Arial" or "Arial Narrow". Needs the application
// object; DesignFont calls it.
void ResolveDesignFamily(const QString &family);

// Where fontconfig is used: the family it matches for `family` after its substitution rules
// (what fc-match names).
QString FontconfigStandIn(const QString &family);
