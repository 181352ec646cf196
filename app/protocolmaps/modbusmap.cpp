#include "modbusmap.h"

#include "mapfiles.h"
#include "modbusconfigurator.h"
#include "protocolmapsresources.h"
#include "ui_modbusmap.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QTreeWidget>

ModbusMap::ModbusMap(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ModbusMap)
    , m_maxFileBytes(MapFiles::DefaultMaxFileBytes)
{
    initProtocolMapsResources();
    ui->setupUi(this);
    ui->horizontalLayout->setAlignment(Qt::AlignLeft);
    m_configurator = new ModbusConfigurator(this);
    m_configurator->hide();
    connect(m_configurator, &ModbusConfigurator::uploadModbusConfig, this, &ModbusMap::uploadMapConfig);
    connect(ui->toolButton_configure, &QToolButton::clicked, m_configurator, &QWidget::show);
    m_chooser = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
}

ModbusMap::~ModbusMap()
{
    delete ui;
}

QTreeWidget *ModbusMap::table() const
{
    return ui->treeWidget_map;
}

void ModbusMap::loadMap(const QString &path)
{
    ui->treeWidget_map->clear();
    m_lengths.clear();
    m_refused.clear();
    QStringList lines;
    QString error;
    if (MapFiles::readLines(path, m_maxFileBytes, &lines, &error)) {
        m_mapPath = path;
        MapFiles::reportCutLines(path,
            fillTable(ui->treeWidget_map, lines, QStringLiteral("Holding"), QStringLiteral("HR"), &m_lengths, &m_refused));
    } else {
        MapFiles::reportUnread(path, error);
    }
    m_configurator->setRegisterLengths(m_lengths, m_refused);
    m_configurator->loadConfig();
}

void ModbusMap::clear()
{
    ui->treeWidget_map->clear();
    m_lengths.clear();
    m_refused.clear();
    m_configurator->clear();
}

void ModbusMap::setNetworkActionsEnabled(bool online)
{
    m_configurator->setNetworkActionsEnabled(online);
}

int ModbusMap::fillTable(QTreeWidget *table, const QStringList &lines, const QString &headerStart,
    const QString &pointStart, QMap<int, int> *lengths, QStringList *refused)
{
    QList<QTreeWidgetItem *> items;
    int cutLines = 0;
    for (const QString &line : lines) {
        bool cut = false;
        const QStringList fields = MapFiles::splitFields(line, QLatin1Char('\t'), &cut);
        cutLines += cut ? 1 : 0;
        if (line.startsWith(headerStart)) {
            table->setHeaderLabels(fields);
            continue;
        }
        if (!pointStart.isEmpty() && !line.startsWith(pointStart))
            continue;
        auto *item = new QTreeWidgetItem;
        for (int column = 0; column < fields.size(); ++column) {
            QString text = fields.at(column);
            text.replace(QLatin1Char(';'), QLatin1Char('\n'));
            item->setText(column, text);
            item->setToolTip(column, text);
            item->setTextAlignment(column, Qt::AlignLeft | Qt::AlignTop);
        }
        items << item;
        if (lengths && fields.size() > 3 && !fields.at(3).isEmpty()) {
            // Only a plain register number with a length of at least one register can be laid out:
            // a length of zero or less would let the list's registers overlap or fall below its
            // first one. Such a row is shown but cannot be chosen.
            bool lengthOk = false;
            const int length = ModbusConfigurator::plainNumber(fields.at(3), &lengthOk);
            bool keyOk = false;
            const int key = fields.at(0).startsWith(QLatin1String("HR"))
                ? ModbusConfigurator::plainNumber(fields.at(0).mid(2), &keyOk)
                : 0;
            const int room = ModbusConfigurator::LastRegister - ModbusConfigurator::FirstRegister + 1;
            if (keyOk && lengthOk && length >= 1 && length <= room)
                lengths->insert(key, length);
            else if (refused)
                refused->append(tr("%1 (length \"%2\")").arg(fields.at(0), fields.at(3)));
        }
    }
    table->addTopLevelItems(items);
    return cutLines;
}

void ModbusMap::saveCopy(
    QWidget *parent, const QString &mapPath, const QString &caption, const QString &title, const FileChooser &chooser)
{
    const QString filter = tr("Text file") + QLatin1String(" (*.txt)");
    const QString path = chooser(parent, caption, filter);
    if (path.isEmpty())
        return;
    QString error;
    if (!MapFiles::copyFile(mapPath, path, &error)) {
        QMessageBox::warning(parent, title,
            tr("The map was not saved as %1: %2").arg(QDir::toNativeSeparators(path), error), QMessageBox::Ok);
    }
}

void ModbusMap::on_pushButton_Close_clicked()
{
    hide();
}

void ModbusMap::on_toolButton_Save_clicked()
{
    saveCopy(this, m_mapPath, tr("Save modbus map"), windowTitle(), m_chooser);
}

void ModbusMap::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
    QDialog::changeEvent(event);
}
