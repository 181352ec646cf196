#include "timerwidget.h"

#include "operationresources.h"
#include "ui_timerwidget.h"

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

    for (QComboBox *box : {ui->comboBox_Timer, ui->comboBox_STATE, ui->comboBox_MONTH, ui->comboBox_MDAY,
             ui->comboBox_WDAY, ui->comboBox_HOUR, ui->comboBox_MIN})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TimerWidget::changed);
    connect(ui->lineEdit_YEAR, &QLineEdit::textChanged, this, &TimerWidget::changed);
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

void TimerWidget::setValues(const QStringList &fields)
{
    if (fields.size() < FieldCount)
        return;
    QStringList f = fields.mid(0, FieldCount);
    for (int i : {int(Year), int(Month), int(MonthDay), int(WeekDay)}) {
        if (f.at(i) == QLatin1String("-1"))
            f[i] = AnyMarker;
    }
    int value = 0;
    if (wholeNumber(f.at(Timer), &value))
        selectItem(ui->comboBox_Timer, value - 1);
    if (wholeNumber(f.at(State), &value))
        selectItem(ui->comboBox_STATE, value);
    if (wholeNumber(f.at(Month), &value))
        selectItem(ui->comboBox_MONTH, value + 1);
    if (wholeNumber(f.at(MonthDay), &value))
        selectItem(ui->comboBox_MDAY, value);
    if (wholeNumber(f.at(WeekDay), &value))
        selectItem(ui->comboBox_WDAY, value + 1);

    // A year the editor does not take stays empty, so that it is not written as every year.
    if (!wholeNumber(f.at(Year), &value))
        ui->lineEdit_YEAR->setText(AnyMarker);
    else if (value >= FirstYear - 1900 && value <= LastYear - 1900)
        ui->lineEdit_YEAR->setText(QString::number(value + 1900));
    else
        ui->lineEdit_YEAR->clear();

    selectItem(ui->comboBox_HOUR, wholeNumber(f.at(Hour), &value) ? value : 0);
    selectItem(ui->comboBox_MIN, wholeNumber(f.at(Minute), &value) ? value : 0);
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
    emit deleteSignal();
}

void TimerWidget::changed()
{
    emit changedSignal();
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
