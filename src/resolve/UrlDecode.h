#pragma once
#include <QString>

// One-level percent decoding with "+" as a blank. Each escape gives one character U+0000..U+00FF
// (bytes are not combined into UTF-8). Decoding stops at a bad or short escape, dropping the rest;
// an empty result gives the input back unchanged.
QString UrlDecode(const QString &text);

// Replaces the five script escapes "\u0025XX" of ":", "/", "&", "?" and "=" (any letter case).
QString UnescapeUrlChars(const QString &text);
