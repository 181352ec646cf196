/*
 * Edits a list of GOOSE inputs that is held twice: settings has the data, and the table model
 * shows entry i in row i. Loading, deleting, renumbering and importing change both in step,
 * because a row number from the view indexes settings directly. Rows are kept in order of input
 * number. exec() takes a snapshot that rejecting the dialog restores. Range and duplicates are
 * checked only on OK, so the numbers may clash while the user is still editing.
 */
#include "goosesubscriptioneditdialog.h"

#include "domnode.h"
#include "sclreader.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace sclpanel {

namespace {

QString dataTypeText(GooseDataType type)
{
    switch (type) {
    case GooseDataType::Boolean:
        return QStringLiteral("Boolean");
    case GooseDataType::Integer:
        return QStringLiteral("Integer");
    case GooseDataType::Unsigned:
        return QStringLiteral("Unsigned");
    case GooseDataType::FloatingPoint:
        return QStringLiteral("Floating point");
    case GooseDataType::Unknown:
        return QStringLiteral("Unknown");
    }
    return QString();
}

// Sorting and the search for a new place share this order; lower_bound works only on a list sorted
// by the same rule.
bool byInputNumber(const GooseSetting &a, const GooseSetting &b)
{
    return a.inputNumber() < b.inputNumber();
}

} // namespace

GooseSubscriptionEditDialog::GooseSubscriptionEditDialog()
    : QDialog(nullptr)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(1000, 300);

    table.setModel(&model);
    table.setShowGrid(false);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    QHeaderView *rows = table.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(22);
    rows->setMaximumSectionSize(22);
    rows->setDefaultSectionSize(22);
    // The columns must exist before the calls below set the resize mode or visibility of single
    // ones.
    model.setColumnCount(9);
    QHeaderView *columns = table.horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::ResizeToContents);
    columns->setSectionResizeMode(2, QHeaderView::Stretch);
    columns->setMinimumSectionSize(50);
    table.setColumnHidden(7, true);
    // The view does not own this delegate, which is a member, so the destructor detaches it.
    table.setItemDelegateForColumn(8, &deleteDelegate);

    importButton = new QPushButton(QStringLiteral("+"));
    importButton->setAutoDefault(false);
    importButton->setStyleSheet(importButton->styleSheet()
        + QLatin1String("border: 1px solid #00FF00;color: #00FF00;min-width: 25px;max-height: 11px;"));
    importButton->setFixedSize(25, 11);

    auto *top = new QHBoxLayout;
    top->addWidget(&limitLabel);
    top->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
    top->addWidget(&importLabel);
    top->addWidget(importButton, 0, Qt::AlignBottom);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed));
    buttons->addWidget(&okButton);
    buttons->addWidget(&cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(&table);
    layout->addLayout(buttons);
    layout->addWidget(&editionNote);

    retranslate();

    connect(&deleteDelegate, &DeleteButtonDelegate::buttonClicked, this, [this](int row, int) { deleteClicked(row); });
    // Appending, taking or inserting whole rows does not raise dataChanged, so the slot hears of
    // edited cells and not of rows being built or moved.
    connect(&model, &QStandardItemModel::dataChanged, this, &GooseSubscriptionEditDialog::inputNumberChanged);
    connect(importButton, &QPushButton::clicked, this, &GooseSubscriptionEditDialog::importClicked);
    connect(&okButton, &QPushButton::clicked, this, &GooseSubscriptionEditDialog::okClicked);
    connect(&cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Tied to rejected rather than to the Cancel button, so Escape and closing the window restore
    // the list too.
    connect(this, &QDialog::rejected, this, &GooseSubscriptionEditDialog::restoreSettings);
}

GooseSubscriptionEditDialog::~GooseSubscriptionEditDialog()
{
    // The view lets go of the delegate and the model before they are destroyed.
    table.setItemDelegateForColumn(8, nullptr);
    table.setModel(nullptr);
}

void GooseSubscriptionEditDialog::retranslate()
{
    setWindowTitle(tr("IEC 61850 GOOSE subscription info"));
    model.setHorizontalHeaderLabels({tr("GOOSE input"), tr("IED name"), tr("Reference"), tr("App ID"), tr("Conf rev"),
        tr("Data idx"), tr("Next quality"), tr("Data type"),
        // The delete buttons' column has no title (the model would show its number).
        QString()});
    editionNote.setText(tr("To send settings to the relay, import settings with KXS opened in Live Edit mode or use "
                           "Commands -> Write to relay -> Settings after importing."));
    okButton.setText(tr("OK"));
    cancelButton.setText(tr("Cancel"));
    limitLabel.setText(tr("Max. 64 inputs (numbered 1-64)"));
    importLabel.setText(tr("Import from publisher SCL"));
}

void GooseSubscriptionEditDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void GooseSubscriptionEditDialog::warn(const QString &text)
{
    QMessageBox::warning(this, tr("IEC 61850 GOOSE subscription info"), text, QMessageBox::Ok);
}

void GooseSubscriptionEditDialog::appendSettingRow(const GooseSetting &setting)
{
    const ExtRef &ext = setting.extRef();
    // For example LD0, GGIO, 1, Ind1 and stVal with no prefix give LD0/GGIO1.Ind1.stVal. If every
    // part is empty only "/." is left, and the cell is shown blank.
    QString reference = ext.ldInst() + QLatin1Char('/') + ext.prefix() + ext.lnClass() + ext.lnInst() + QLatin1Char('.')
        + ext.doName();
    if (reference == QLatin1String("/."))
        reference.clear();
    else if (!ext.daName().isEmpty())
        reference += QLatin1Char('.') + ext.daName();
    const GooseInputField3 &word = setting.field3();
    // The order of the texts is the column order set in retranslate. The App ID is padded
    // hexadecimal: 10 is shown as 000A.
    const QStringList texts = {QString::number(setting.inputNumber()), ext.iedName(), reference,
        QStringLiteral("%1").arg(word.appId(), 4, 16, QLatin1Char('0')).toUpper(),
        QString::number(setting.field4().confRev()), QString::number(word.dataIdx()),
        word.nextIndexQuality() ? QStringLiteral("True") : QStringLiteral("False"), dataTypeText(word.dataType()),
        QString()};
    QList<QStandardItem *> items;
    for (const QString &text : texts) {
        auto *item = new QStandardItem(text);
        item->setTextAlignment(text == reference ? Qt::AlignLeft : Qt::AlignCenter);
        item->setEditable(false);
        items.append(item);
    }
    // Only the input number can be edited, and inputNumberChanged accepts changes from this column
    // alone.
    items.first()->setEditable(true);
    model.appendRow(items);
}

void GooseSubscriptionEditDialog::setGooseSettings(const GooseSettings &newSettings)
{
    settings = newSettings;
    // Sorting before the rows are built is what makes row i show settings[i]. Entries with equal
    // numbers may come out in either order.
    std::sort(settings.begin(), settings.end(), byInputNumber);
    model.removeRows(0, model.rowCount());
    for (const GooseSetting &setting : qAsConst(settings))
        appendSettingRow(setting);
    table.resizeColumnsToContents();
}

void GooseSubscriptionEditDialog::setFileEdition(int edition)
{
    const bool first = edition == 1;
    editionNote.setVisible(first);
    table.setColumnHidden(1, first);
    table.setColumnHidden(2, first);
    // Column 2 normally takes the spare width; when it is hidden for edition 1, the delete column
    // stretches in its place.
    table.horizontalHeader()->setSectionResizeMode(8, first ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

int GooseSubscriptionEditDialog::exec()
{
    // The snapshot is taken here, so setGooseSettings has to come before exec(). Opening the
    // dialog with show() would leave an older snapshot to be restored on reject.
    savedSettings = settings;
    return QDialog::exec();
}

void GooseSubscriptionEditDialog::restoreSettings()
{
    setGooseSettings(savedSettings);
}

void GooseSubscriptionEditDialog::deleteClicked(int row)
{
    if (row < 0 || row >= settings.size())
        return;
    settings.remove(row);
    model.removeRow(row);
}

void GooseSubscriptionEditDialog::inputNumberChanged(const QModelIndex &topLeft)
{
    const int row = topLeft.row();
    if (topLeft.column() != 0 || row < 0 || row >= settings.size())
        return;
    // Text that is no number becomes 0; judging the number is left to okClicked.
    const int number = topLeft.data(Qt::DisplayRole).toString().trimmed().toInt();
    GooseSetting entry = settings.at(row);
    entry.setInputNumber(number);

    // Writing the cleaned number back raises dataChanged again, so the slot is disconnected
    // meanwhile to keep it from calling itself.
    disconnect(&model, &QStandardItemModel::dataChanged, this, &GooseSubscriptionEditDialog::inputNumberChanged);
    model.setData(topLeft, number, Qt::DisplayRole);
    connect(&model, &QStandardItemModel::dataChanged, this, &GooseSubscriptionEditDialog::inputNumberChanged);

    // The entry leaves the list before the search, so the rest is sorted and the target fits the
    // shortened list and model alike. With inputs 1, 2, 3, 4, changing the first to 3 leaves 2, 3,
    // 4; the search gives 1, and the result is 2, 3, 3, 4 with the edited row ahead of its equal.
    settings.remove(row);
    const auto place = std::lower_bound(settings.begin(), settings.end(), entry, byInputNumber);
    const int target = int(place - settings.begin());
    const QList<QStandardItem *> items = model.takeRow(row);
    settings.insert(target, entry);
    model.insertRow(target, items);
    table.selectRow(target);
}

void GooseSubscriptionEditDialog::importClicked()
{
    QString path;
    if (fileChooser) {
        FileRequest request;
        request.acceptMode = QFileDialog::AcceptOpen;
        request.caption = tr("Open publisher CID");
        request.nameFilter = tr("SCL files (*.CID *.ICD *.IID *.SCD)");
        path = fileChooser(request);
    } else {
        const QStringList documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
        path = QFileDialog::getOpenFileName(this, tr("Open publisher CID"),
            documents.isEmpty() ? QString() : documents.first(), tr("SCL files (*.CID *.ICD *.IID *.SCD)"));
    }
    if (path.isEmpty())
        return;
    QString error;
    // The shared pointer takes over the parsed tree and is null on failure, when error holds the
    // text to show.
    const QSharedPointer<DomNode> publisher(DomNode::parseFile(path, error));
    if (!publisher) {
        warn(error);
        return;
    }
    SclReader reader;
    reader.setRootNode(publisher);
    // The last row has the highest number, so imports continue from it: after 5 come 6 and 7, and
    // an empty table starts at 1. Numbers past the maximum are still added here and stopped by
    // okClicked.
    int next = model.rowCount() ? model.item(model.rowCount() - 1, 0)->text().toInt() : 0;
    QStringList refused;
    const GooseSettings signalList = reader.publishedGooseSignals(&refused);
    for (GooseSetting setting : signalList) {
        setting.setInputNumber(++next);
        settings.append(setting);
        appendSettingRow(setting);
    }
    // The warning comes after the import and undoes nothing: the signals that were accepted are
    // already in the table.
    if (!refused.isEmpty())
        warn(tr("These published signals were not imported: the relay's input holds a data index up to 127 and a "
                "known data type only.\n%1")
                 .arg(refused.join(QLatin1Char('\n'))));
}

// The first offending number ends the check with a message; the dialog stays open and the edits
// are kept.
void GooseSubscriptionEditDialog::okClicked()
{
    QVector<int> seen;
    for (const GooseSetting &setting : qAsConst(settings)) {
        const int n = setting.inputNumber();
        if (n < GooseSetting::inputNumberBegin()) {
            warn(tr("Input number %1 out of range (minimum %2)").arg(n).arg(GooseSetting::inputNumberBegin()));
            return;
        }
        // The end is exclusive, so the largest number allowed, and the one the message names, is
        // one less.
        if (n >= GooseSetting::inputNumberEnd()) {
            warn(tr("Input number %1 out of range (maximum %2)").arg(n).arg(GooseSetting::inputNumberEnd() - 1));
            return;
        }
        if (seen.contains(n)) {
            warn(tr("Duplicate input number %1").arg(n));
            return;
        }
        seen.append(n);
    }
    accept();
}

} // namespace sclpanel
