#pragma once

class QString;

// Loads fontconfig's configuration as FcInit would, without its listing of the template folder
// (see FontSetup.cpp). Call it first thing, before the application object or anything else
// touches fontconfig; on any failure it does nothing and FcInit loads as usual later.
void PrepareFonts();

// Where `family` is not installed and fontconfig substitutes another installed family for it
// (its metric-compatible stand-in), tells Qt's font database so once, so that a font asking for
// `family` is matched at once instead of through Qt's fallback search. What is drawn is the same
// either way. Needs the application object; DesignFont calls it.
void ResolveDesignFamily(const QString &family);

// The family fontconfig matches for `family` after its substitution rules (what fc-match names);
// empty where fontconfig is not used.
QString FontconfigStandIn(const QString &family);
