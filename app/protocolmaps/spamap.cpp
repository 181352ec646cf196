#include "spamap.h"

#include "mapfiles.h"
#include "modbusmap.h"
#include "protocolmapsresources.h"

#include <QEvent>
#include <QFileDialog>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

SpaMap::SpaMap(QWidget *parent)
    : QDialog(parent)
    , m_maxFileBytes(MapFiles::DefaultMaxFileBytes)
{
    initProtocolMapsResources();
    auto *layout = new QVBoxLayout(this);
    m_saveButton = new QToolButton(this);
    m_saveButton->setIcon(QIcon(QStringLiteral(":/images/save.png")));
    m_saveButton->setIconSize(QSize(32, 32));
    connect(m_saveButton, &QToolButton::clicked, this, &SpaMap::saveMap);
    treeWidget = new QTreeWidget(this);
    treeWidget->setRootIsDecorated(false);
    treeWidget->setAlternatingRowColors(true);
    treeWidget->setColumnCount(0);
    m_closeButton = new QPushButton(this);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(m_saveButton);
    layout->addWidget(treeWidget);
    layout->addWidget(m_closeButton);
    setMinimumSize(600, 600);
    m_chooser = [](QWidget *parent, const QString &caption, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    retranslate();
}

bool SpaMap::loadMap(const QString &path)
{
    treeWidget->clear();
    QStringList lines;
    QString error;
    if (!MapFiles::readLines(path, m_maxFileBytes, &lines, &error)) {
        MapFiles::reportUnread(path, error);
        return false;
    }
    m_mapPath = path;
    MapFiles::reportCutLines(path, ModbusMap::fillTable(treeWidget, lines, QStringLiteral("SPA"), QString(), nullptr));
    for (int column = 0; column < treeWidget->columnCount(); ++column)
        treeWidget->resizeColumnToContents(column);
    return true;
}

void SpaMap::clear()
{
    treeWidget->clear();
}

void SpaMap::saveMap()
{
    ModbusMap::saveCopy(this, m_mapPath, tr("Save SPA map"), windowTitle(), m_chooser);
}

void SpaMap::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void SpaMap::retranslate()
{
    setWindowTitle(tr("SPA Map"));
    m_closeButton->setText(tr("Close"));
}
