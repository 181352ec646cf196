#include "relaycards.h"

namespace {

const QString relayImages = QStringLiteral(":/images/relay/");

} // namespace

DefaultCard::DefaultCard(QWidget *parent)
    : AbstractCard(parent)
{
    setPicture(relayImages + QLatin1String("slotdefault"));
    addLabels(65, {18, 34, 50, 91, 123, 156, 190, 230});
}

void DefaultCard::paintEvent(QPaintEvent *)
{
    paintCard(false);
}

DICard::DICard(QWidget *parent)
    : AbstractCard(parent)
{
    setPicture(relayImages + QLatin1String("slotdi"));
    addLabels(0, {47, 63, 79, 95, 129, 145, 161, 177});
}

void DICard::paintEvent(QPaintEvent *)
{
    paintCard(true);
}

DOCard::DOCard(QWidget *parent)
    : AbstractCard(parent)
{
    setPicture(relayImages + QLatin1String("slotdo"));
    addLabels(0, {44, 77, 110, 143, 176}, true);
}

void DOCard::paintEvent(QPaintEvent *)
{
    paintCard(true);
}

ArcCard::ArcCard(QWidget *parent)
    : AbstractCard(parent)
{
    setPicture(relayImages + QLatin1String("slotarc"));
}

void ArcCard::paintEvent(QPaintEvent *)
{
    paintCard(false);
}

CurrentCard::CurrentCard(QWidget *parent)
    : AbstractCard(parent)
{
    setPicture(relayImages + QLatin1String("slotcurrent"));
}

void CurrentCard::paintEvent(QPaintEvent *)
{
    paintCard(false);
}

VoltageCard::VoltageCard(QWidget *parent)
    : AbstractCard(parent)
{
    setPicture(relayImages + QLatin1String("slotvoltage"));
}

void VoltageCard::paintEvent(QPaintEvent *)
{
    paintCard(false);
}

RTDCard::RTDCard(QWidget *parent)
    : AbstractCard(parent)
{
    setFixedPicture(relayImages + QLatin1String("slotrtd.png"));
}

void RTDCard::paintEvent(QPaintEvent *)
{
    paintCard(false);
}

MaInCard::MaInCard(QWidget *parent)
    : AbstractCard(parent)
{
    setPicture(relayImages + QLatin1String("slotmain"));
}

void MaInCard::paintEvent(QPaintEvent *)
{
    paintCard(true);
}

MaOutCard::MaOutCard(QWidget *parent)
    : AbstractCard(parent)
{
    setPicture(relayImages + QLatin1String("slotmaout"));
}

void MaOutCard::paintEvent(QPaintEvent *)
{
    paintCard(true);
}

SerialCard::SerialCard(QWidget *parent)
    : AbstractCard(parent)
{
    setFixedPicture(relayImages + QLatin1String("slotserial.png"));
}

void SerialCard::paintEvent(QPaintEvent *)
{
    paintCard(false);
}

DoubleLCCard::DoubleLCCard(QWidget *parent)
    : AbstractCard(parent)
{
    setFixedPicture(relayImages + QLatin1String("slotdoublelc.png"));
}

void DoubleLCCard::paintEvent(QPaintEvent *)
{
    paintCard(false);
}

VoltageDiCard::VoltageDiCard(QWidget *parent)
    : AbstractCard(parent)
{
    setFixedPicture(relayImages + QLatin1String("slotvoltagedi.png"));
    addLabels(0, {129, 145, 161, 177});
}

void VoltageDiCard::paintEvent(QPaintEvent *)
{
    paintCard(true);
}

DefaultCard2::DefaultCard2(QWidget *parent)
    : AbstractCard(parent)
{
    setPicture(relayImages + QLatin1String("slotdefault2"));
    addLabels(65, {18, 50, 91, 123, 156, 190, 230});
}

void DefaultCard2::paintEvent(QPaintEvent *)
{
    paintCard(false);
}

HsoCard::HsoCard(QWidget *parent)
    : AbstractCard(parent)
{
    setPicture(relayImages + QLatin1String("slothso"));
    addLabels(5, {51, 102, 149}, true);
}

void HsoCard::paintEvent(QPaintEvent *)
{
    paintCard(true);
}

MegaCard::MegaCard(int cardType, QWidget *parent)
    : AbstractCard(parent)
{
    const char *picture = nullptr;
    switch (cardType) {
    case Card::OptionG:
        picture = "slotg.png";
        break;
    case Card::OptionH:
        picture = "sloth.png";
        break;
    case Card::OptionK:
        picture = "slotk.png";
        break;
    case Card::OptionQ:
        picture = "slotq.png";
        break;
    default:
        setFixedSize(0, 0);
        return;
    }
    setFixedPicture(relayImages + QLatin1String(picture));
}

void MegaCard::paintEvent(QPaintEvent *)
{
    paintCard(false);
}
