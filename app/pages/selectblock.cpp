#include "selectblock.h"

#include "blockdialog.h"
#include "blocksections.h"
#include "databaseclient.h"
#include "labelitem.h"
#include "logicfileindex.h"
#include "pagecondition.h"
#include "pageevents.h"
#include "pagehost.h"

#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"
#include "ui_selectblock.h"

#include <QEvent>
#include <QTreeWidgetItem>

namespace {

const QString BlockHeader = QStringLiteral("#Block script:");
const QString MatrixHeader = QStringLiteral("#Matrix script:");
const QString DrHeader = QStringLiteral("DR script:");

} // namespace

SelectBlock::SelectBlock(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SelectBlock)
{
    ui->setupUi(this);
}

SelectBlock::~SelectBlock()
{
    delete ui;
}

QString SelectBlock::changedStyleSheet()
{
    return QStringLiteral(
        "QComboBox:Enabled {border-color: #ff6633;color: #ff6633;}QComboBox::down-arrow:enabled{image:url(:/images/"
        "downarrowc.png);}QComboBox::drop-down:enabled {border-color: #ff6633;}QPushButton {border-color: "
        "#ff6633;color: #ff6633;}QPushButton:hover{color: #ff6633;}QPushButton:focus{color: "
        "#ff6633;}QPushButton:pressed {color: #ff6633;}QLineEdit:Enabled{color: #ff6633;}QLineEdit:Disabled "
        "{color: #ff6633;}");
}

void SelectBlock::setMainWindow(PageHost *host)
{
    m_host = host;
    if (!m_host || !m_host->pageEvents())
        return;
    connect(
        m_host->pageEvents(), &PageEvents::logicSent, this, &SelectBlock::logicScriptSent, Qt::UniqueConnection);
    // Header and rows show display texts: they follow a language change of the relay's texts.
    connect(m_host->pageEvents(), &PageEvents::translationChanged, this, [this] {
        if (m_initialised)
            rebuildRows();
        if (!m_name.isEmpty())
            ui->labelHeader->setText(displayText(m_name));
    });
}

void SelectBlock::setupBlockInput(std::shared_ptr<BlockInputStruct> record)
{
    m_blockInput = record;
    setup(BlockInput, record ? record->names : QStringList());
}

void SelectBlock::setupSelectInput(std::shared_ptr<SelectInputStruct> record)
{
    m_selectInput = record;
    setup(SelectInput, record ? record->names : QStringList());
}

void SelectBlock::setupSelectOutput(std::shared_ptr<SelectOutputStruct> record)
{
    m_selectOutput = record;
    setup(SelectOutput, record ? record->names : QStringList());
}

void SelectBlock::setupDRInput(std::shared_ptr<DRInputStruct> record)
{
    m_drInput = record;
    setup(DRInput, record ? record->names : QStringList());
}

void SelectBlock::setup(Kind kind, const QStringList &items)
{
    static const char *const titles[] = {"Input", "Select Input", "Select Output", "DR Input"};
    m_dialog = new BlockDialog(this);
    m_dialog->setMainWindow(m_host);
    m_dialog->setWindowTitle(QString::fromLatin1(titles[kind]));
    m_dialog->setMode(kind);
    m_kind = kind;
    m_header = kind == SelectOutput ? MatrixHeader : (kind == DRInput ? DrHeader : BlockHeader);
    m_items = items;
    reload();
}

QString SelectBlock::elementName() const
{
    return m_items.value(0);
}

QString SelectBlock::displayText(const QString &name) const
{
    return BlockDialog::displayTextOf(m_host, name);
}

QStringList SelectBlock::readSection() const
{
    if (!m_host)
        return {};
    if (m_kind == DRInput)
        return BlockSections::lines(m_host->readDrecConfig(), QString());
    if (LogicFileIndex *index = m_host->logicFileIndex())
        return index->lines(m_header);
    return BlockSections::lines(m_host->readLogicFile(), m_header);
}

void SelectBlock::computeSelection()
{
    const QString element = elementName();
    m_selection.clear();
    // The selectors of a page share one read of logic.txt: each asks for its own lines only.
    LogicFileIndex *index = m_kind == DRInput || !m_host ? nullptr : m_host->logicFileIndex();
    if (index) {
        m_selection = index->selection(m_header, element, m_kind == SelectOutput);
        return;
    }
    const QStringList sectionLines = readSection();
    for (const QString &line : sectionLines) {
        if (m_kind == DRInput)
            m_selection << line;
        else if (m_kind == SelectOutput && BlockSections::sourceOf(line) == element)
            m_selection << BlockSections::targetOf(line);
        else if (m_kind != SelectOutput && BlockSections::targetOf(line) == element)
            m_selection << BlockSections::sourceOf(line);
    }
}

void SelectBlock::reload()
{
    computeSelection();
    const QString element = elementName();
    if (!element.isEmpty() && !displayText(element).isEmpty()) {
        m_name = element;
        ui->labelHeader->setText(displayText(element));
    }
    if (m_dialog) {
        m_dialog->setSelected(m_selection);
        m_dialog->setItems(m_items);
    }
    rebuildRows();
    m_initialised = true;
}

void SelectBlock::rebuildRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    const QStringList shown = (m_kind == SelectInput || m_kind == SelectOutput) ? m_selection.mid(0, 1) : m_selection;
    for (const QString &entry : shown) {
        auto *row = new LabelItem(this);
        row->setEnabled(false);
        row->setAttributeText(displayText(entry));
        ui->verticalLayoutTop->addWidget(row);
        m_rows << row;
    }
}

void SelectBlock::on_pushButtonEdit_clicked()
{
    if (!m_dialog)
        return;
    if (!m_dialog->isFilled())
        m_dialog->fillItems();
    // The ticks follow the current selection by name: two signals may share a display text.
    const QStringList shown = (m_kind == SelectInput || m_kind == SelectOutput) ? m_selection.mid(0, 1) : m_selection;
    for (QTreeWidgetItem *item : m_dialog->treeItems())
        item->setCheckState(0, Qt::Unchecked);
    for (QTreeWidgetItem *item : m_dialog->treeItems()) {
        if (shown.contains(BlockDialog::nameOf(item)))
            item->setCheckState(0, Qt::Checked);
    }
    if (m_dialog->exec() == QDialog::Accepted)
        applySelection();
}

void SelectBlock::applySelection()
{
    const QStringList chosen = m_dialog->selected();
    const QString element = m_dialog->items().value(0);
    QStringList lines;
    for (const QString &entry : chosen) {
        if (m_kind == DRInput)
            lines << entry;
        else if (m_header == BlockHeader)
            lines << element + QLatin1String("=CONNECT(") + entry + QLatin1Char(')');
        else
            lines << entry + QLatin1String("=CONNECT(") + element + QLatin1Char(')');
    }
    // A choice that could not be saved is no change: the widget keeps showing what the file holds (the
    // host's writer has told the user why).
    if (!writeSection(lines)) {
        m_dialog->setSelected(m_selection);
        return;
    }
    m_changed = true;
    m_selection = chosen;
    // Also an emptied selection is a change: the relay must lose those connections too.
    if (m_host) {
        if (m_kind == DRInput)
            m_host->drModified();
        else
            m_host->logicModified();
    }
    setStyleSheet(changedStyleSheet());
    rebuildRows();
}

bool SelectBlock::writeSection(const QStringList &newLines)
{
    if (!m_host)
        return false;
    if (m_kind == DRInput) {
        return m_host->writeDrecConfig(
            BlockSections::rewritten(m_host->readDrecConfig(), QString(), QString(), false, newLines));
    }
    LogicFileIndex *index = m_host->logicFileIndex();
    const QString text = index ? index->text() : m_host->readLogicFile();
    return m_host->saveLogicFile(
        BlockSections::rewritten(text, m_header, elementName(), m_kind == SelectOutput, newLines));
}

void SelectBlock::updateVisibility()
{
    if (m_kind != SelectInput || !m_selectInput || !m_selectInput->hasCondition || !m_host || !m_host->databaseClient())
        return;
    int v = 0;
    if (!conditionValue(m_host, db_param_handle_t(m_selectInput->conditionHandle), &v))
        return;
    const int expected = m_selectInput->conditionValue;
    const QString &op = m_selectInput->conditionOperator;
    if (op == QLatin1String("=="))
        setVisible(v == expected);
    else if (op == QLatin1String(">="))
        setVisible(v >= expected);
    else if (op == QLatin1String("<="))
        setVisible(v <= expected);
    else if (op == QLatin1String("!="))
        setVisible(v != expected);
}

QString SelectBlock::title() const
{
    return displayText(elementName());
}

QStringList SelectBlock::inputTexts() const
{
    QStringList texts;
    for (const QString &entry : m_selection) {
        const QString text = displayText(entry);
        const db_param_desc_t *desc = nullptr;
        if (m_host && m_host->paramDatabase().descriptorByName(entry.toLatin1().constData(), desc) == 0 && desc)
            texts << text;
    }
    return texts;
}

void SelectBlock::logicScriptSent()
{
    if (m_changed)
        setStyleSheet(QString());
    m_changed = false;
}

void SelectBlock::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_initialised)
        reload();
}

void SelectBlock::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        setWindowTitle(tr("Form"));
        ui->pushButtonEdit->setText(tr("Edit"));
    }
}
