/*
 * Collects one set of four input settings, checks it, and sends it out for the inputs ticked in
 * the list. A press of the write button gathers the ticked numbers and the four values, and emits
 * them in one signal only when they are complete and valid. parameterWrites expands such a pair
 * into parallel lists of names and texts. The status label then follows the write: writeStarted
 * must come first, because writeAnswered is ignored unless a relay write is waiting.
 */
#include "diconfigurator.h"

#include "base/dialogkeys.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keeps the input's number as data beside the row's translated text, so writePressed never has to
// parse the label.
constexpr int InputNumberRole = Qt::UserRole + 1;

struct Field
{
    const char *label;
    double bottom;
    double top;
    int decimals;
    const char *defaultText;
};

// The row order is shared: edits, the patterns and numbers in parameterWrites, and the values
// handed to DiSettings use the same index, so a reordering must change them together. The labels
// are only marked for translation here; tr() looks them up when they are used.
constexpr Field fields[4] = {
    {QT_TRANSLATE_NOOP("DiConfigurator", "Activation threshold:"), 16, 200, 1, "88"},
    {QT_TRANSLATE_NOOP("DiConfigurator", "Release threshold:"), 10, 200, 1, "60"},
    {QT_TRANSLATE_NOOP("DiConfigurator", "Activation delay:"), 0, 1800, 3, "0"},
    {QT_TRANSLATE_NOOP("DiConfigurator", "Drop-off time:"), 0, 1800, 3, "0.025"},
};

} // namespace

DiConfigurator::DiConfigurator(QWidget *parent)
    : QDialog(parent)
{
    // Lets the writeInputs signal carry DiSettings through a queued connection, which needs the
    // type registered.
    qRegisterMetaType<DiSettings>("DiSettings");
    setWindowTitle(tr("Digital Input Settings"));
    listView.setModel(&model);

    auto *grid = new QGridLayout;
    grid->setAlignment(Qt::AlignTop);
    for (int i = 0; i < 4; ++i) {
        auto *validator = new QDoubleValidator(fields[i].bottom, fields[i].top, fields[i].decimals, this);
        // The dialog reads numbers in the program's C locale: "0.025", never "0,025".
        validator->setLocale(QLocale::c());
        // The validator's default notation would also accept exponents such as "1e2".
        validator->setNotation(QDoubleValidator::StandardNotation);
        edits[i]->setValidator(validator);
        edits[i]->setText(QString::fromLatin1(fields[i].defaultText));
        grid->addWidget(new QLabel(tr(fields[i].label)), i, 0);
        grid->addWidget(edits[i], i, 1);
    }
    auto *selectAll = new QPushButton(tr("Select all"));
    auto *clearSelections = new QPushButton(tr("Clear selections"));
    connect(selectAll, &QPushButton::clicked, this, &DiConfigurator::checkAll);
    connect(clearSelections, &QPushButton::clicked, this, &DiConfigurator::clearAll);
    auto *buttons = new QVBoxLayout;
    buttons->setAlignment(Qt::AlignTop);
    buttons->addWidget(selectAll);
    buttons->addWidget(clearSelections);

    auto *row = new QHBoxLayout;
    row->addWidget(&listView);
    row->addLayout(grid);
    row->addLayout(buttons);

    auto *write = new QPushButton(tr("Write settings"));
    write->setObjectName(QStringLiteral("pushButton_Write"));
    connect(write, &QPushButton::clicked, this, &DiConfigurator::writePressed);
    // The list, the edits and the status label are members, yet the layouts also make them
    // children of the dialog. Members are destroyed before the QDialog base and leave its child
    // list then, so they are not deleted twice.
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(row);
    outer->addWidget(write);
    state.setObjectName(QStringLiteral("label_writeState"));
    state.setWordWrap(true);
    state.setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(&state);
    resize(800, 800);
    DialogKeys::guard(this);
}

void DiConfigurator::setInputs(const QVector<int> &inputs)
{
    // Refilling the list drops the ticks the user had set.
    model.clear();
    for (int input : inputs) {
        auto *item = new QStandardItem(tr("Digital Input %1").arg(input));
        item->setData(input, InputNumberRole);
        // Without the selectable and editable flags a row can be ticked but neither selected nor
        // renamed.
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
        model.appendRow(item);
    }
}

void DiConfigurator::writePressed()
{
    QVector<int> inputs;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            inputs << index.data(InputNumberRole).toInt();
    }
    if (inputs.isEmpty())
        return;
    // A value the validator would not accept (an emptied edit, a number out of range) is not
    // written: the relay would take it as 0 or refuse it after the others went through.
    double values[4] = {};
    // The first bad value ends the whole write. With "250" as the activation threshold the text
    // parses, but it lies outside 16 to 200, so a message names that field and no signal is
    // emitted.
    for (int i = 0; i < 4; ++i) {
        QString text = edits[i]->text();
        int position = 0;
        bool ok = false;
        values[i] = QLocale::c().toDouble(text, &ok);
        if (!ok || edits[i]->validator()->validate(text, position) != QValidator::Acceptable) {
            QString label = tr(fields[i].label);
            // Drops the label's closing colon so that it reads as the subject of the sentence; a
            // translated label has to end in a single such character too.
            label.chop(1);
            QMessageBox::critical(this, tr("Digital input settings"),
                tr("%1 must be a number from %2 to %3.")
                    .arg(label, QString::number(fields[i].bottom), QString::number(fields[i].top)));
            return;
        }
    }
    emit writeInputs(inputs, DiSettings {values[0], values[1], values[2], values[3]});
}

// Appends to both lists without clearing them, so entry n of one belongs to entry n of the other.
// Input 3 with a drop-off time of 0.025 ends its group of four with "DIGI_DI3_REL_T" and "0.025".
void DiConfigurator::parameterWrites(
    const QVector<int> &inputs, const DiSettings &settings, QStringList *names, QStringList *values)
{
    static const char *const patterns[4]
        = {"DIGI_DI%1_ACT_TH", "DIGI_DI%1_REL_TH", "DIGI_DI%1_ACT_T", "DIGI_DI%1_REL_T"};
    const double numbers[4]
        = {settings.activationThreshold, settings.releaseThreshold, settings.activationDelay, settings.dropOffTime};
    for (int input : inputs) {
        for (int i = 0; i < 4; ++i) {
            *names << QString::fromLatin1(patterns[i]).arg(input);
            *values << QString::number(numbers[i], 'g', 6);
        }
    }
}

void DiConfigurator::setAllChecked(Qt::CheckState checked)
{
    for (int row = 0; row < model.rowCount(); ++row)
        model.item(row)->setCheckState(checked);
}

void DiConfigurator::writeStarted(const QVector<int> &inputs, Road road)
{
    QStringList numbers;
    for (int input : inputs)
        numbers << QString::number(input);
    // Remembered for the answer's text, since the ticks may have changed by the time it arrives.
    m_sentInputs = numbers.join(QLatin1String(", "));
    m_waiting = road == Road::Relay;
    switch (road) {
    case Road::Relay:
        state.setText(tr("The settings of digital input(s) %1 were sent to the relay; waiting for its answer...")
                          .arg(m_sentInputs));
        break;
    case Road::LiveEdit:
        state.setText(tr("Live edit: the settings of digital input(s) %1 were written through the value cache; "
                         "a refusal of the relay is reported in the error history.")
                          .arg(m_sentInputs));
        break;
    case Road::Package:
        state.setText(tr("No relay is connected: the settings of digital input(s) %1 went into the open settings "
                         "file.")
                          .arg(m_sentInputs));
        break;
    case Road::Nowhere:
        state.setText(tr("No relay is connected and no settings file is open: nothing was written."));
        break;
    }
}

void DiConfigurator::writeAnswered(bool taken, const QStringList &refusedNames)
{
    if (!m_waiting)
        return;
    // One answer settles a write; a further one leaves the text as it is.
    m_waiting = false;
    if (taken)
        state.setText(tr("The relay took the settings of digital input(s) %1.").arg(m_sentInputs));
    else if (!refusedNames.isEmpty())
        state.setText(tr("The relay refused %n value(s) of digital input(s) %1: %2. It took the others.", nullptr,
                          int(refusedNames.size()))
                          .arg(m_sentInputs, refusedNames.join(QLatin1String(", "))));
    else
        state.setText(tr("The relay did not answer: whether it took the settings of digital input(s) %1 is unknown.")
                          .arg(m_sentInputs));
}

void DiConfigurator::clearAll()
{
    setAllChecked(Qt::Unchecked);
}

void DiConfigurator::checkAll()
{
    setAllChecked(Qt::Checked);
}
