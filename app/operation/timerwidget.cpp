#include "timerwidget.h"

#include "operationresources.h"
#include "ui_timerwidget.h"

#include "base/dialogkeys.h"

#include <QEvent>
#include <QValidator>

namespace {

const QString AnyMarker = QStringLiteral("-");

// A year from the first to the last the relay's field holds, or "-" for every year. Digits that
// can still grow into such a year are let through while typing; nothing else is.
class YearValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        if (input.isEmpty())
            return Intermediate;
        if (input == AnyMarker)
            return Acceptable;
        if (input.size() > 4)
            return Invalid;
        for (const QChar c : qAsConst(input)) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        int scale = 1;
        for (int i = input.size(); i < 4; ++i)
            scale *= 10;
        const int low = input.toInt() * scale;
        const int high = low + scale - 1;
        if (high < TimerWidget::FirstYear || low > TimerWidget::LastYear)
            return Invalid;
        return input.size() == 4 ? Acceptable : Intermediate;
    }
};

bool wholeNumber(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

// Selects item `index`; one the editor does not have leaves it without a current item.
void selectItem(QComboBox *box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

void addNumbers(QComboBox *box, int first, int last)
{
    for (int n = first; n <= last; ++n)
        box->addItem(QString::number(n));
}

} // namespace

TimerWidget::TimerWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_TimerWidget)
{
    initOperationResources();
    ui->setupUi(this);
    fillWeekDayNames();

    addNumbers(ui->comboBox_Timer, 1, 10);
    addNumbers(ui->comboBox_STATE, 0, 1);
    ui->lineEdit_YEAR->setValidator(new YearValidator(ui->lineEdit_YEAR));
    ui->lineEdit_YEAR->setText(AnyMarker);
    ui->comboBox_MONTH->addItem(AnyMarker);
    addNumbers(ui->comboBox_MONTH, 1, 12);
    ui->comboBox_MDAY->addItem(AnyMarker);
    addNumbers(ui->comboBox_MDAY, 1, 31);
    ui->comboBox_WDAY->addItem(AnyMarker);
    ui->comboBox_WDAY->addItems(weekDayNames);
    addNumbers(ui->comboBox_HOUR, 0, 23);
    addNumbers(ui->comboBox_MIN, 0, 59);

    QComboBox *boxes[FieldCount] = {ui->comboBox_Timer, ui->comboBox_STATE, nullptr, ui->comboBox_MONTH,
        ui->comboBox_MDAY, ui->comboBox_WDAY, ui->comboBox_HOUR, ui->comboBox_MIN};
    for (int i = 0; i < FieldCount; ++i) {
        if (boxes[i])
            connect(
                boxes[i], QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, i] { editorChanged(i); });
    }
    connect(ui->lineEdit_YEAR, &QLineEdit::textEdited, this, [this] { editorChanged(Year); });
    connect(ui->lineEdit_YEAR, &QLineEdit::textChanged, this, [this] { emit edited(); });
    // The rows sit in a scrolling list: the wheel scrolls it and never changes a value, not even in
    // the box just used that still has the focus under the pointer.
    WheelFocusFilter::lock(this);
}

TimerWidget::~TimerWidget()
{
    delete ui;
}

void TimerWidget::fillWeekDayNames()
{
    weekDayNames = QStringList {
        tr("Sunday"), tr("Monday"), tr("Tuesday"), tr("Wednesday"), tr("Thursday"), tr("Friday"), tr("Saturday")};
}

namespace {

// The editor's item for a field's value: first..last at `offset` on from item 0, -1 for every
// (item 0) when `any` is set; -1 for a value the editor does not have.
int itemFor(const QString &text, int first, int last, int offset, bool any)
{
    int value = 0;
    if (!wholeNumber(text, &value))
        return -1;
    if (any && value == -1)
        return 0;
    return value >= first && value <= last ? value - first + offset : -1;
}

} // namespace

void TimerWidget::setValues(const QStringList &fields)
{
    if (fields.size() < FieldCount)
        return;
    const QStringList f = fields.mid(0, FieldCount);
    m_loading = true;
    m_kept = QStringList();
    for (int i = 0; i < FieldCount; ++i)
        m_kept << QString();
    QComboBox *boxes[FieldCount] = {ui->comboBox_Timer, ui->comboBox_STATE, nullptr, ui->comboBox_MONTH,
        ui->comboBox_MDAY, ui->comboBox_WDAY, ui->comboBox_HOUR, ui->comboBox_MIN};
    // Value range, item of the first value, and whether -1 stands for every.
    const int ranges[FieldCount][4] = {{1, 10, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 11, 1, 1}, {1, 31, 1, 1},
        {0, 6, 1, 1}, {0, 23, 0, 0}, {0, 59, 0, 0}};
    for (int i = 0; i < FieldCount; ++i) {
        if (!boxes[i])
            continue;
        const int item = itemFor(f.at(i), ranges[i][0], ranges[i][1], ranges[i][2], ranges[i][3] != 0);
        selectItem(boxes[i], item);
        if (item < 0)
            m_kept[i] = f.at(i);
    }

    int value = 0;
    if (f.at(Year) == QLatin1String("-1")) {
        ui->lineEdit_YEAR->setText(AnyMarker);
    } else if (wholeNumber(f.at(Year), &value) && value >= FirstYear - 1900 && value <= LastYear - 1900) {
        ui->lineEdit_YEAR->setText(QString::number(value + 1900));
    } else {
        ui->lineEdit_YEAR->clear();
        m_kept[Year] = f.at(Year);
    }
    m_loading = false;
    showKept();
}

QStringList TimerWidget::unreadFields() const
{
    QStringList names;
    for (int i = 0; i < m_kept.size(); ++i) {
        if (!m_kept.at(i).isNull())
            names << tr("%1 \"%2\"").arg(fieldName(i), m_kept.at(i));
    }
    return names;
}

void TimerWidget::showKept()
{
    QWidget *editors[FieldCount] = {ui->comboBox_Timer, ui->comboBox_STATE, ui->lineEdit_YEAR, ui->comboBox_MONTH,
        ui->comboBox_MDAY, ui->comboBox_WDAY, ui->comboBox_HOUR, ui->comboBox_MIN};
    for (int i = 0; i < FieldCount; ++i) {
        const bool kept = i < m_kept.size() && !m_kept.at(i).isNull();
        editors[i]->setToolTip(kept
                ? tr("The loaded value \"%1\" is not understood; it is kept as it is until you choose another.")
                      .arg(m_kept.at(i))
                : QString());
        editors[i]->setStyleSheet(kept ? QStringLiteral("border: 1px solid red;") : QString());
    }
}

void TimerWidget::editorChanged(int field)
{
    // A value the user chose replaces the one kept from the file.
    if (field >= 0 && field < m_kept.size() && !m_kept.at(field).isNull() && !m_loading) {
        m_kept[field] = QString();
        showKept();
    }
    emit edited();
}

QStringList TimerWidget::fields() const
{
    QStringList f;
    f << ui->comboBox_Timer->currentText() << ui->comboBox_STATE->currentText();

    const QString year = ui->lineEdit_YEAR->text();
    if (year == AnyMarker)
        f << QStringLiteral("-1");
    else if (ui->lineEdit_YEAR->hasAcceptableInput())
        f << QString::number(year.toInt() - 1900);
    else
        f << QString();

    const int month = ui->comboBox_MONTH->currentIndex();
    f << (month < 0 ? QString() : QString::number(month - 1));
    const int monthDay = ui->comboBox_MDAY->currentIndex();
    f << (monthDay < 0 ? QString() : monthDay == 0 ? QStringLiteral("-1") : ui->comboBox_MDAY->currentText());
    // The item's place gives the code, whatever language its name is in.
    const int weekDay = ui->comboBox_WDAY->currentIndex();
    f << (weekDay < 0 ? QString() : QString::number(weekDay - 1));

    f << ui->comboBox_HOUR->currentText() << ui->comboBox_MIN->currentText();
    // A value not understood on loading goes back as it came while its editor holds nothing.
    for (int i = 0; i < m_kept.size() && i < f.size(); ++i) {
        if (!m_kept.at(i).isNull() && f.at(i).isEmpty())
            f[i] = m_kept.at(i);
    }
    return f;
}

QString TimerWidget::timerLine() const
{
    return fields().join(QLatin1Char(':'));
}

int TimerWidget::emptyField() const
{
    const QStringList f = fields();
    for (int i = 0; i < f.size(); ++i) {
        if (f.at(i).isEmpty())
            return i;
    }
    return -1;
}

QString TimerWidget::fieldName(int field) const
{
    const QLabel *labels[] = {ui->label_TIMER, ui->label_STATE, ui->label_YEAR, ui->label_MONTH, ui->label_MDAY,
        ui->label_WEEKDAY, ui->label_HOUR, ui->label_MIN};
    return field >= 0 && field < FieldCount ? labels[field]->text() : QString();
}

void TimerWidget::on_toolButton_Delete_clicked()
{
    emit deleteRequested();
}

void TimerWidget::changed()
{
    emit edited();
}

void TimerWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        fillWeekDayNames();
        for (int i = 0; i < weekDayNames.size(); ++i)
            ui->comboBox_WDAY->setItemText(i + 1, weekDayNames.at(i));
    }
    QWidget::changeEvent(event);
}
