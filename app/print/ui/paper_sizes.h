// The stored paper-size codes of the printer settings and Qt's page sizes, one table both ways.
#pragma once

#include <QPageSize>

namespace velmo::print::ui {

// The page size of a stored code; Letter for a code the table lacks.
QPageSize page_size_of_code(int code);
// The stored code of a page size; kNotSet for a size the table lacks.
int paper_code_of(const QPageSize& size);

}  // namespace velmo::print::ui
