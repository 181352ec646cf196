/*
 * Draws a small caption above a framed square whose colour shows whether the cell is in use. Each
 * colour change, from activation or from the mouse, passes through setColor(), which remembers the
 * colour and rewrites the frame's style sheet.
 */
#include "bridgepanel/widgets/cell.h"

#include <QVBoxLayout>

namespace gateway {

Cell::Cell(int size, QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);

    m_frame.setStyleSheet(QStringLiteral("QGroupBox{    border: 1px solid black;    margin: 0px;}"));
    auto *frameLayout = new QVBoxLayout(&m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // The label becomes a child of the frame. It is declared after the frame and so destroyed
    // first, which keeps the frame from deleting a member.
    frameLayout->addWidget(&m_centreLabel, 0, Qt::AlignCenter);

    m_centreLabel.setFixedSize(size, size);
    m_centreLabel.setAlignment(Qt::AlignCenter);
    // An inactive cell hides its label; keeping the label's space stops the frame from collapsing.
    QSizePolicy policy = m_centreLabel.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_centreLabel.setSizePolicy(policy);

    m_topLabel.setStyleSheet(QStringLiteral("font: normal 8pt;"));
    m_centreLabel.setStyleSheet(QStringLiteral("font: normal 12pt;color: black;"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_topLabel, 0, Qt::AlignCenter);
    layout->addWidget(&m_frame, 0, Qt::AlignCenter);

    setFixedWidth(size);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // m_color is still invalid here, so this first call differs from it and does write the white
    // background.
    setActive(false);
}

void Cell::setTopText(const QString &text)
{
    const QString previous = m_topLabel.text();
    m_topLabel.setText(text);
    if (text != previous)
        emit topTextChanged(text);
}

void Cell::setText(const QString &text)
{
    m_centreLabel.setText(text);
}

void Cell::setColor(const QColor &color)
{
    // A new style sheet re-polishes the frame and its label: the bit rows clear all 32 cells whenever
    // an editor field changes, and only the cells whose colour changes need it.
    if (color == m_color)
        return;
    m_color = color;
    m_frame.setStyleSheet(
        QStringLiteral("QGroupBox{    border: 1px solid black;    margin: 0px;    background-color: %1}")
            .arg(color.name()));
}

void Cell::setActive(bool active)
{
    m_active = active;
    m_centreLabel.setVisible(active);
    setColor(active ? QColor(QStringLiteral("#80deea")) : QColor(QStringLiteral("#ffffff")));
}

void Cell::enterEvent(QEvent *event)
{
    setColor(m_color.darker(125));
    QWidget::enterEvent(event);
}

void Cell::leaveEvent(QEvent *event)
{
    // Undoes the darkening of enterEvent(): white goes from 255 to 204 and back to 255.
    setColor(m_color.lighter(125));
    QWidget::leaveEvent(event);
}

} // namespace gateway
