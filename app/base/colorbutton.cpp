/*
 * Keeps one colour, lets a modal dialog change it, and signals each accepted choice.
 */
#include "colorbutton.h"

#include "baseresources.h"

#include <QColorDialog>

ColorButton::ColorButton(int kind, QWidget *parent)
    : QToolButton(parent)
{
    initBaseResources();
    if (kind == 0)
        setIcon(QIcon(QStringLiteral(":/images/textcolorwheel.png")));
    else if (kind == 1)
        setIcon(QIcon(QStringLiteral(":/images/colorwheel.png")));
    connect(this, &QToolButton::clicked, this, &ColorButton::showDialog);
}

void ColorButton::showDialog()
{
    auto *dialog = new QColorDialog(this);
    dialog->setOptions(QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    QColor opaque = m_color;
    // A stored alpha of 0 opens as 255, so accepting without changes makes the colour opaque.
    opaque.setAlpha(255);
    dialog->setCurrentColor(opaque);
    // Cancelling keeps the old colour, alpha included, and emits nothing.
    if (dialog->exec() == QDialog::Accepted) {
        m_color = dialog->currentColor();
        emit colorSelected(m_color);
    }
    delete dialog;
}
