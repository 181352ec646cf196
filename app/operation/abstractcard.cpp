/*
 * Gives the rear panel's cards their shared picture, labels and painting. The widget takes its
 * fixed size from the loaded pixmap, and a change of terminal type swaps that pixmap for a variant
 * chosen by a file name suffix. Names and tool tips reach the labels by position, in the order
 * addLabels() appended them.
 */
#include "abstractcard.h"

#include "operationresources.h"
#include "verticallabel.h"

#include <QLabel>
#include <QPainter>

AbstractCard::AbstractCard(QWidget *parent)
    : QWidget(parent)
{
    initOperationResources();
    setStyleSheet(QStringLiteral("QLabel{color: white;}"));
}

AbstractCard::~AbstractCard() = default;

void AbstractCard::setInputNames(const QStringList &inputNames)
{
    // Surplus names are ignored, and labels beyond the end of the list keep their text.
    for (int i = 0; i < inputNames.size() && i < labels.size(); ++i) {
        labels.at(i)->setText(inputNames.at(i));
        if (auto *vertical = qobject_cast<VerticalLabel *>(labels.at(i)))
            vertical->fitText();
    }
}

void AbstractCard::setToolTips(const QStringList &toolTips)
{
    for (int i = 0; i < toolTips.size() && i < labels.size(); ++i)
        labels.at(i)->setToolTip(toolTips.at(i));
}

void AbstractCard::setState(Card::CardState state)
{
    this->state = state;
}

void AbstractCard::setTerminalType(Card::TerminalType terminalType)
{
    this->terminalType = terminalType;
    reloadImage();
}

void AbstractCard::setPicture(const QString &name)
{
    imageName = name;
    image.load(imageName + QLatin1String(".png"));
    setFixedSize(image.size());
}

void AbstractCard::setFixedPicture(const QString &path)
{
    // imageName stays untouched here; while it is empty, reloadImage() leaves this picture alone.
    image.load(path);
    setFixedSize(image.size());
}

void AbstractCard::addLabels(int x, const QList<int> &ys, bool vertical)
{
    // This replaces the constructor's style sheet, so the white colour has to be stated again.
    setStyleSheet(QStringLiteral("QLabel{font-size: 7pt; font-family: Arial; color: white;}"));
    for (int y : ys) {
        QLabel *label = vertical ? new VerticalLabel(this) : new QLabel(this);
        label->move(x, y);
        labels.append(label);
    }
}

void AbstractCard::reloadImage()
{
    if (imageName.isEmpty())
        return; // a card with one picture only
    // The old suffix goes first so that suffixes never pile up: "card_s" becomes "card", then
    // "card_r" for RTerminals.
    if (imageName.endsWith(QLatin1String("_s")) || imageName.endsWith(QLatin1String("_r")))
        imageName.chop(2);
    if (terminalType == Card::STerminals)
        imageName += QLatin1String("_s");
    else if (terminalType == Card::RTerminals)
        imageName += QLatin1String("_r");
    image.load(imageName + QLatin1String(".png"));
    setFixedSize(image.size());
    update();
}

void AbstractCard::paintCard(bool overlay)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, image);
    if (overlay && state == Card::Surplus)
        painter.fillRect(rect(), QColor(255, 0, 0, 100));
}
