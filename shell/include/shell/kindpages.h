#pragma once
// The six conversion kinds of the side bar: their buttons, names and button images.

#include <QString>

#include <array>

struct KindPage
{
    int kind;               // the conversion kind of the page's file list
    const char* buttonName; // object name of the side-bar button
    const char* name;       // name in click events and the current function
    const char* imageStem;  // the button's images are stem-01 (normal), -02 (hover), -03 (selected)
};

// In the order in which the window creates the file lists.
inline constexpr std::array<KindPage, 6> kKindPages{{
    {1, "dwgtodwf", "CAD版本转换", "btn-banben"},
    {3, "dwgtojpg", "CAD转图片", "btn-cad2jpg"},
    {2, "dwgtopdf", "CAD转PDF", "btn-cad2pdf"},
    {4, "pdftodwg", "PDF转CAD", "btn-pdf2cad"},
    {5, "dwgtodxf", "DWG DXF互转", "btn-cad2dxf"},
    {8, "cadtodwf", "CAD转DWF", "btn-cad2dwf"},
}};

// The page of `kind`, or null for a kind that has none.
const KindPage* kindPage(int kind);

// Style sheets of a side-bar button: the selected one of the page shown, the normal one with
// its hover image for the others.
QString selectedKindStyle(const KindPage& page);
QString normalKindStyle(const KindPage& page);
