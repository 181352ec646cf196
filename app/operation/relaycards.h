#ifndef RELAYCARDS_H
#define RELAYCARDS_H

#include "abstractcard.h"

// The card widgets of the rear panel, one class per card type; a widget has the size of its picture.

// The base card with three digital inputs.
class DefaultCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit DefaultCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Eight digital inputs.
class DICard : public AbstractCard
{
    Q_OBJECT

public:
    explicit DICard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Five digital outputs, named upwards.
class DOCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit DOCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Arc sensors.
class ArcCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit ArcCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Current inputs; it spans two columns.
class CurrentCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit CurrentCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Voltage inputs.
class VoltageCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit VoltageCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// RTD inputs.
class RTDCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit RTDCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// mA inputs.
class MaInCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit MaInCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// mA outputs.
class MaOutCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit MaOutCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Serial ports.
class SerialCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit SerialCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Two LC fibre ports.
class DoubleLCCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit DoubleLCCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Voltage inputs with four digital inputs.
class VoltageDiCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit VoltageDiCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The base card with two digital inputs.
class DefaultCard2 : public AbstractCard
{
    Q_OBJECT

public:
    explicit DefaultCard2(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Three high-speed outputs, named upwards.
class HsoCard : public AbstractCard
{
    Q_OBJECT

public:
    explicit HsoCard(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The option cards g, h, k and q; another type has no picture and no size.
class MegaCard : public AbstractCard
{
    Q_OBJECT

public:
    MegaCard(int cardType, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // RELAYCARDS_H
