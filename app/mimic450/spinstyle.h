#ifndef SPINSTYLE_H
#define SPINSTYLE_H

#include <QProxyStyle>

// The properties panel's spin boxes step quickly while a button or key is held: 20 ms between steps
// after 100 ms. Everything else is the application's default style.
class SpinStyle : public QProxyStyle
{
    Q_OBJECT

public:
    SpinStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
        QStyleHintReturn *returnData = nullptr) const override;
};

#endif // SPINSTYLE_H
