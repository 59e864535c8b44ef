#include "options/optionpanels.h"

#include "options/dwfsetwindow.h"
#include "options/dwgsetwindow.h"
#include "options/dxfsetwindow.h"
#include "options/imgsetwindow.h"
#include "options/pdfsetwindow.h"

OptionPanel* createOptionPanel(int kind, QWidget* parent)
{
    switch (kind) {
    case 1:
        return new DwfsetWindow(parent);
    case 2:
        return new PdfsetWindow(parent);
    case 3:
        return new ImgsetWindow(parent);
    case 4:
    case 10:
        return new DwgsetWindow(parent);
    case 5:
        return new DxfsetWindow(parent);
    default:
        return nullptr;
    }
}
