#include "wizardtoolrow.h"

#include <QBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QToolButton>

namespace {

QToolButton *toolButton(QWidget *parent, const QString &icon, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(tip);
    return button;
}

} // namespace

WizardToolRow::WizardToolRow(QWidget *window, QBoxLayout *tools, const QString &icons, const QString &connectIcons)
    : open(toolButton(window, icons + QLatin1String("open.png"), tr("Open")))
    , save(toolButton(window, icons + QLatin1String("save.png"), tr("Save")))
    , saveAs(toolButton(window, icons + QLatin1String("saveas.png"), tr("Save as..")))
    , write(toolButton(window, icons + QLatin1String("write.png"), QStringLiteral("Write values to the relay")))
    , address(new QLineEdit(window))
    , connect(toolButton(window, connectIcons + QLatin1String("connect.png"), QStringLiteral("Connect")))
{
    write->setEnabled(true);
    for (QWidget *widget : std::initializer_list<QWidget *> {open, save, saveAs, write, address, connect})
        tools->addWidget(widget);
}
