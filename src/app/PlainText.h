#pragma once
#include <QString>

class QWidget;

// Interface texts come from language files and messages carry outside text (titles, encoder lines): none of
// it is markup. Qt guesses the format of a label or a tool tip from its text, so both are told plainly.

// Makes every label under `root` show its text as plain text.
void showLabelsAsPlainText(QWidget *root);

// A tool tip that shows `text` exactly as it stands.
QString plainToolTip(const QString &text);
