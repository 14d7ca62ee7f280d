#pragma once

#include <QString>

#include <vector>

namespace tovaq {

class OfficePackage;

// What the program needs of the workbook's cell formats: whether a format is
// Text ("@"), in which typed digits stay text.
class CellStyles {
public:
    bool load(OfficePackage &package, const QString &part);
    // Whether cell format xf (the cell's s attribute) is the Text format.
    bool isText(int xf) const;

private:
    std::vector<bool> m_textXf;
};

} // namespace tovaq
