#pragma once

#include <QString>

namespace tovaq {

// The value of one spreadsheet cell as a caller sees it: nothing, a number, a
// text, a logical value or an error (its text, such as "#N/A").
struct CellValue {
    enum Kind { Empty, Number, Text, Boolean, Error };

    Kind kind = Empty;
    double number = 0; // Number; Boolean as 1 or 0
    QString text;      // Text and Error

    static CellValue fromNumber(double v) { return {Number, v, QString()}; }
    static CellValue fromText(const QString &t) { return {Text, 0, t}; }
    static CellValue fromBoolean(bool b) { return {Boolean, b ? 1.0 : 0.0, QString()}; }
    static CellValue fromError(const QString &t) { return {Error, 0, t}; }

    // Nothing, or the empty text: what a comparison with "" finds empty.
    bool isEmpty() const { return kind == Empty || (kind == Text && text.isEmpty()); }
    // The value as text, the way the program turns a cell into a string:
    // numbers as it prints them (8, 3.5), logical values as True and False.
    QString toText() const;
};

// Cells compare as the spreadsheet's values do: numbers by value, texts
// exactly; nothing equals the empty text; a number never equals a text.
bool operator==(const CellValue &a, const CellValue &b);

} // namespace tovaq
