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
    : openButton(toolButton(window, icons + QLatin1String("open.png"), tr("Open")))
    , saveButton(toolButton(window, icons + QLatin1String("save.png"), tr("Save")))
    , saveAsButton(toolButton(window, icons + QLatin1String("saveas.png"), tr("Save as..")))
    , writeButton(toolButton(window, icons + QLatin1String("write.png"), QStringLiteral("Write values to the relay")))
    , addressField(new QLineEdit(window))
    , connectButton(toolButton(window, connectIcons + QLatin1String("connect.png"), QStringLiteral("Connect")))
{
    writeButton->setEnabled(true);
    for (QWidget *widget :
        std::initializer_list<QWidget *> {openButton, saveButton, saveAsButton, writeButton, addressField, connectButton})
        tools->addWidget(widget);
}
