#pragma once

#include <QByteArray>

#include <vector>

namespace tovaq {

// What the program needs of the workbook's cell formats: whether a format is
// Text ("@"), in which typed digits stay text.
class CellStyles {
public:
    bool load(const QByteArray &part);
    // Whether cell format xf (the cell's s attribute) is the Text format.
    bool isText(int xf) const;

private:
    std::vector<bool> m_textXf;
};

} // namespace tovaq
