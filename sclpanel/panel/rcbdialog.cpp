/*
 * Builds a form whose widgets hold the working values of one report control block.
 * setReportControl copies a block into the widgets and reportControl builds a new one from them,
 * so nothing else stores the edit. NumberCheck limits what can be typed, updateBorder colours a
 * number field on each text change, and okClicked repeats the check before it accepts. The used
 * names must be set before OK is pressed, because only okClicked compares against them.
 */
#include "rcbdialog.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QRegularExpressionValidator>
#include <QValidator>

namespace sclpanel {

namespace {

// Decimal numbers of up to 32 bits: any value (leading zeros too), a revision from 1, or an integrity
// period that is 0 or at least 1000.
class NumberCheck : public QValidator
{
public:
    enum Kind { Any, Revision, Period };

    NumberCheck(Kind kind, QObject *parent)
        : QValidator(parent)
        , kind(kind)
    { }

    // Intermediate lets the user go on typing although the text is not yet usable, while Invalid
    // makes the line edit refuse the keystroke. Callers that need a finished value must therefore
    // test for Acceptable.
    State validate(QString &input, int &) const override
    {
        if (input.isEmpty())
            return Intermediate;
        // Ten digits are enough for 4294967295, and the limit keeps the 64-bit conversion below
        // from overflowing.
        if (input.size() > 10)
            return Invalid;
        // Only ASCII digits pass, so signs, spaces and the digits of other scripts are refused.
        for (const QChar c : qAsConst(input)) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        if (input.toULongLong() > 4294967295ULL)
            return Invalid;
        switch (kind) {
        case Any:
            return Acceptable;
        case Revision:
            // Refusing a leading zero also rules out 0 itself.
            return input.at(0) == QLatin1Char('0') ? Invalid : Acceptable;
        case Period:
            if (input == QLatin1String("0"))
                return Acceptable;
            if (input.at(0) == QLatin1Char('0'))
                return Invalid;
            // With no leading zero the length alone decides: 999 has three digits and stays
            // Intermediate, 1000 has four and is Acceptable.
            return input.size() < 4 ? Intermediate : Acceptable;
        }
        return Invalid;
    }

private:
    Kind kind;
};

// An item of no size that takes up the spare width: before the buttons it pushes them right, after
// the heading it keeps that left. The layout it is added to owns it.
QSpacerItem *spacer()
{
    return new QSpacerItem(0, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
}

} // namespace

// The widgets are members, yet the layout makes them children of the dialog. Members are destroyed
// before the QDialog base and leave their parent as they go, so the base does not delete them
// again.
RcbDialog::RcbDialog()
    : QDialog(nullptr)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    maxClientsBox.setRange(1, 5);
    maxClientsBox.setToolTip(QStringLiteral("1-5"));
    nameEdit.setMaxLength(30);
    // An SCL control block name: an ASCII letter, then letters, digits and underscores; never empty.
    nameEdit.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z][0-9A-Za-z_]*")), &nameEdit));
    rptIdEdit.setMaxLength(129);
    bufTimeEdit.setValidator(new NumberCheck(NumberCheck::Any, &bufTimeEdit));
    bufTimeEdit.setPlaceholderText(QStringLiteral("0-4294967295"));
    bufTimeEdit.setToolTip(QStringLiteral("0-4294967295"));
    confRevEdit.setValidator(new NumberCheck(NumberCheck::Revision, &confRevEdit));
    confRevEdit.setPlaceholderText(QStringLiteral("1-4294967295"));
    confRevEdit.setToolTip(QStringLiteral("1-4294967295"));
    intgPdEdit.setValidator(new NumberCheck(NumberCheck::Period, &intgPdEdit));
    intgPdEdit.setPlaceholderText(QStringLiteral("0 or 1000-4294967295"));
    dchgBox.setText(QStringLiteral("dchg"));
    dupdBox.setText(QStringLiteral("dupd"));
    periodBox.setText(QStringLiteral("period"));
    qchgBox.setText(QStringLiteral("qchg"));

    auto *form = new QFormLayout;
    form->addRow(&nameLabel, &nameEdit);
    form->addRow(&rptIdLabel, &rptIdEdit);
    form->addRow(&bufferedLabel, &bufferedBox);
    form->addRow(&bufTimeLabel, &bufTimeEdit);
    form->addRow(&maxClientsLabel, &maxClientsBox);
    form->addRow(&confRevLabel, &confRevEdit);
    form->addRow(&intgPdLabel, &intgPdEdit);
    auto *heading = new QHBoxLayout;
    heading->addWidget(&triggerLabel);
    heading->addItem(spacer());
    auto *triggers = new QHBoxLayout;
    for (QCheckBox *box : {&dchgBox, &dupdBox, &periodBox, &qchgBox})
        triggers->addWidget(box);
    auto *buttons = new QHBoxLayout;
    buttons->addItem(spacer());
    buttons->addWidget(&okButton);
    buttons->addWidget(&cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(heading);
    layout->addLayout(triggers);
    layout->addLayout(buttons);
    retranslate();

    connect(&okButton, &QPushButton::clicked, this, &RcbDialog::okClicked);
    connect(&cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // textChanged also fires for setText, so values filled in by setReportControl are coloured
    // too. A field whose text has not changed yet has no border of its own.
    for (QLineEdit *edit : {&bufTimeEdit, &confRevEdit, &intgPdEdit})
        connect(
            edit, &QLineEdit::textChanged, this, [edit] { updateBorder(edit); }, Qt::DirectConnection);
}

RcbDialog::~RcbDialog() = default;

void RcbDialog::retranslate()
{
    nameLabel.setText(tr("RCB name:"));
    rptIdLabel.setText(tr("Report ID:"));
    bufferedLabel.setText(tr("Buffered:"));
    bufTimeLabel.setText(tr("Buffering time (ms):"));
    maxClientsLabel.setText(tr("Max clients:"));
    confRevLabel.setText(tr("Configuration revision:"));
    intgPdLabel.setText(tr("Integrity period (ms):"));
    triggerLabel.setText(tr("Trigger options"));
    okButton.setText(tr("OK"));
    cancelButton.setText(tr("Cancel"));
    nameEdit.setToolTip(tr("Max 30 characters."));
    rptIdEdit.setToolTip(tr("Max 129 characters.\nLeave empty to automatically configure."));
    intgPdEdit.setToolTip(tr("0 or 1000-4294967295"));
}

void RcbDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// setText is not stopped by a validator: an integrity period of 500 is shown with a red border and
// OK refuses it. The spin box clamps instead, so 8 clients become 5.
void RcbDialog::setReportControl(const ReportControl &rc)
{
    nameEdit.setText(rc.name());
    rptIdEdit.setText(rc.rptId());
    bufferedBox.setChecked(rc.buffered());
    bufTimeEdit.setText(QString::number(rc.bufTime()));
    maxClientsBox.setValue(rc.maxClients());
    confRevEdit.setText(QString::number(rc.confRev()));
    intgPdEdit.setText(QString::number(rc.intgPd()));
    dchgBox.setChecked(rc.dchg());
    dupdBox.setChecked(rc.dupd());
    periodBox.setChecked(rc.period());
    qchgBox.setChecked(rc.qchg());
}

// Reads the widgets without checking them; text that is no number gives 0. The checks in okClicked
// come first when the dialog was accepted.
ReportControl RcbDialog::reportControl() const
{
    ReportControl rc;
    rc.setName(nameEdit.text());
    // An empty report ID takes the block's name.
    rc.setRptId(rptIdEdit.text().isEmpty() ? nameEdit.text() : rptIdEdit.text());
    rc.setBuffered(bufferedBox.isChecked());
    rc.setBufTime(bufTimeEdit.text().toUInt(nullptr, 10));
    rc.setMaxClients(quint8(maxClientsBox.value()));
    rc.setConfRev(confRevEdit.text().toUInt(nullptr, 10));
    rc.setIntgPd(intgPdEdit.text().toUInt(nullptr, 10));
    rc.setDchg(dchgBox.isChecked());
    rc.setDupd(dupdBox.isChecked());
    rc.setPeriod(periodBox.isChecked());
    rc.setQchg(qchgBox.isChecked());
    // Set whatever the block passed to setReportControl held.
    rc.setIndexed(true);
    return rc;
}

// A field without a validator counts as not acceptable. The text is copied because validate takes
// a reference it may change.
bool RcbDialog::isAcceptable(const QLineEdit *edit)
{
    QString text = edit->text();
    int pos = 0;
    return edit->validator() && edit->validator()->validate(text, pos) == QValidator::Acceptable;
}

void RcbDialog::updateBorder(QLineEdit *edit)
{
    // The first call appends "border: 1px solid #26C6DA" or its red counterpart. Later calls find
    // the '#' after "border:" and overwrite seven characters, the '#' and six digits, so the sheet
    // does not grow. A border without a '#' is left alone.
    const QLatin1String colour(isAcceptable(edit) ? "#26C6DA" : "#FF0000");
    QString sheet = edit->styleSheet();
    const int border = sheet.indexOf(QLatin1String("border:"));
    const int hash = border < 0 ? -1 : sheet.indexOf(QLatin1Char('#'), border);
    if (border < 0)
        sheet += QLatin1String("border: 1px solid ") + colour;
    else if (hash >= 0)
        sheet.replace(hash, 7, colour);
    edit->setStyleSheet(sheet);
}

// Stops at the first field that fails, in form order, and returns without accept, so the dialog
// stays open with its input intact.
void RcbDialog::okClicked()
{
    // An empty field would be written as 0, an integrity period of 1-999 kept: the user mends it first.
    for (const auto &field : {qMakePair(&nameEdit, &nameLabel), qMakePair(&bufTimeEdit, &bufTimeLabel),
             qMakePair(&confRevEdit, &confRevLabel), qMakePair(&intgPdEdit, &intgPdLabel)}) {
        if (!isAcceptable(field.first)) {
            QString label = field.second->text();
            if (label.endsWith(QLatin1Char(':')))
                label.chop(1);
            // The field's placeholder is the form it takes: the refusal says it.
            const QString form = field.first->placeholderText();
            QMessageBox::warning(this, tr("Edit RCB"),
                form.isEmpty() ? tr("%1 is not valid.").arg(label)
                               : tr("%1 is not valid: it takes %2.").arg(label, form),
                QMessageBox::Ok);
            field.first->setFocus();
            return;
        }
    }
    // The comparison is exact and case-sensitive: BRCB1 and brcb1 count as different names.
    if (usedNames.contains(nameEdit.text())) {
        QMessageBox::warning(this, tr("Edit RCB"), tr("RCB name already used."), QMessageBox::Ok);
        return;
    }
    accept();
}

} // namespace sclpanel
