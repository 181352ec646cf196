#include "genwizdivision.h"

#include "wizard/logicaloperator.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>

GenWizDivision::GenWizDivision(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QGridLayout(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    const QString rootThree = QStringLiteral("\u221a<span style=\"text-decoration:overline\">3</span>");
    for (int column : {0, 2}) {
        auto *root = new QLabel(this);
        root->setTextFormat(Qt::RichText);
        root->setText(rootThree);
        m_layout->addWidget(root, 1, column, Qt::AlignCenter);
    }
    // Room for the slash between the two values.
    m_layout->addItem(new QSpacerItem(10, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
}

GenWizDivision::~GenWizDivision() = default;

void GenWizDivision::replace(QWidget *&side, QWidget *widget, int column)
{
    if (widget == side)
        return;
    if (side) {
        // Out of the layout at once, deleted later: the caller may be a slot of the old widget.
        m_layout->removeWidget(side);
        side->hide();
        side->deleteLater();
    }
    side = widget;
    if (side)
        m_layout->addWidget(side, 0, column, Qt::AlignCenter);
}

void GenWizDivision::setLeftWidget(QWidget *widget)
{
    replace(m_left, widget, 0);
}

void GenWizDivision::setRightWidget(QWidget *widget)
{
    replace(m_right, widget, 2);
}

void GenWizDivision::setVisibilityCondition(const QSharedPointer<LogicalOperator> &condition)
{
    m_condition = condition;
}

void GenWizDivision::updateVisibility()
{
    if (m_condition)
        setVisible(m_condition->evaluate());
}

void GenWizDivision::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    painter.drawLine(w / 2 + 10, 0, w / 2 - 10, h);
    painter.drawLine(0, h / 2, w / 2 - 5, h / 2);
    painter.drawLine(w / 2 + 5, h / 2, w, h / 2);
}
