#ifndef ABSTRACTCARD_H
#define ABSTRACTCARD_H

#include "slotinfo.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class QLabel;

// The widget of one card on the rear panel: its picture, and for the cards with terminals the
// names of their inputs or outputs, with the user texts as tool tips.
class AbstractCard : public QWidget
{
    Q_OBJECT

public:
    explicit AbstractCard(QWidget *parent = nullptr);
    ~AbstractCard() override = 0;

    Card::CardState cardState() const { return state; }
    Card::TerminalType cardTerminalType() const { return terminalType; }
    QString pictureName() const { return imageName; }
    const QList<QLabel *> &cardLabels() const { return labels; }

public slots:
    virtual void setInputNames(const QStringList &inputNames);
    virtual void setToolTips(const QStringList &toolTips);
    void setState(Card::CardState state);
    void setTerminalType(Card::TerminalType terminalType);

protected:
    // A card whose picture has variants: `name` is the resource path without ".png".
    void setPicture(const QString &name);
    // A card with one picture only (the path with ".png").
    void setFixedPicture(const QString &path);
    // Labels at x and the given y positions, plain or written upwards.
    void addLabels(int x, const QList<int> &ys, bool vertical = false);
    void reloadImage();
    // The picture, with a translucent red over it when `overlay` and the card is surplus.
    void paintCard(bool overlay);

    QString imageName;
    QPixmap image;
    QList<QLabel *> labels;
    Card::CardState state = Card::Normal;
    Card::TerminalType terminalType = Card::BaseTerminals;
};

#endif // ABSTRACTCARD_H
