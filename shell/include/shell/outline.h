#pragma once

#include <QProxyStyle>

// The application style: the platform's own style without focus rectangles.
class outline : public QProxyStyle
{
    Q_OBJECT

public:
    outline() = default;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
