/*
 * Builds the input form for one measurement bar and merges the edits of its inputs into a single
 * change signal. The constructor creates and lays out the inputs, sets the label texts and
 * connects the inputs last; the signal carries no values, so a listener fetches them through the
 * getters. The selector starts out empty, so updateMeasurementList() has to run before
 * setMeasurement() can choose anything. Measurement names and display texts are matched by their
 * position in two parallel lists.
 */
#include "measbarconfwidget.h"

#include "mimiceditorlists.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

MeasBarConfWidget::MeasBarConfWidget(QWidget *parent)
    : QWidget(parent)
    , fontColorButton(1)
    , backgroundColorButton(1)
    , barColorButton(1)
{
    // The row groups label and edit so that setDisplayMode() can hide both at once. textEdit
    // becomes a child of textRow although both are members; being declared after it, textEdit is
    // destroyed first and detaches itself. With the declarations swapped, textRow would delete a
    // member.
    textLabel = new QLabel(&textRow);
    auto *textLayout = new QHBoxLayout(&textRow);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(textLabel);
    textLayout->addWidget(&textEdit);
    textEdit.setMinimumWidth(100);

    // The scale is read back as C-locale numbers, so the validator accepts that form in every locale.
    scaleValidator = new QDoubleValidator(-100000, 100000, 2, this);
    scaleValidator->setLocale(QLocale::c());
    // Both edits share one validator, which limits what is typed; text set by setMinimum() and
    // setMaximum() does not pass through it.
    minimumEdit.setValidator(scaleValidator);
    maximumEdit.setValidator(scaleValidator);
    minimumLabel = new QLabel(this);
    maximumLabel = new QLabel(this);
    auto *scaleLayout = new QHBoxLayout;
    scaleLayout->addWidget(minimumLabel);
    scaleLayout->addWidget(&minimumEdit);
    scaleLayout->addWidget(maximumLabel);
    scaleLayout->addWidget(&maximumEdit);

    fontSizeSpinBox.setRange(0, 100);
    fontSizeLabel = new QLabel(this);
    colorLabel = new QLabel(this);
    backgroundColorLabel = new QLabel(this);
    barColorLabel = new QLabel(this);
    auto *styleLayout = new QHBoxLayout;
    styleLayout->addWidget(fontSizeLabel);
    styleLayout->addWidget(&fontSizeSpinBox);
    styleLayout->addWidget(colorLabel);
    styleLayout->addWidget(&fontColorButton);
    styleLayout->addWidget(backgroundColorLabel);
    styleLayout->addWidget(&backgroundColorButton);
    styleLayout->addWidget(barColorLabel);
    styleLayout->addWidget(&barColorButton);
    styleLayout->addStretch();

    // A lower bound of 1 lifts the spin box from its initial 0, which already emits valueChanged;
    // nothing is connected yet, so no change is reported.
    barWidthSpinBox.setRange(1, 800);
    barHeightSpinBox.setRange(1, 400);
    barWidthLabel = new QLabel(this);
    barHeightLabel = new QLabel(this);
    auto *sizeLayout = new QHBoxLayout;
    sizeLayout->addWidget(barWidthLabel);
    sizeLayout->addWidget(&barWidthSpinBox);
    sizeLayout->addWidget(barHeightLabel);
    sizeLayout->addWidget(&barHeightSpinBox);
    // As the row above: the spin boxes keep their size rather than spreading over a wide panel.
    sizeLayout->addStretch();

    // Adding the rows makes the member inputs children of this widget. Members are destroyed
    // before the QWidget base deletes its children, so they have left the child list by then.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(&textRow);
    layout->addWidget(&measurementSelector);
    layout->addLayout(scaleLayout);
    layout->addLayout(styleLayout);
    layout->addLayout(sizeLayout);
    retranslate();

    // textEdited fires for typing but not for setText(), so the text and scale setters report no
    // change.
    connect(&textEdit, &QLineEdit::textEdited, this, &MeasBarConfWidget::measBarConfChanged);
    connect(&minimumEdit, &QLineEdit::textEdited, this, &MeasBarConfWidget::measBarConfChanged);
    connect(&maximumEdit, &QLineEdit::textEdited, this, &MeasBarConfWidget::measBarConfChanged);
    // Unlike textEdited, the index signal here and the valueChanged signals below also fire when a
    // setter changes the input, hence the need to block this widget's signals while loading
    // values.
    connect(&measurementSelector, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &MeasBarConfWidget::measBarConfChanged);
    for (QSpinBox *spinBox : {&fontSizeSpinBox, &barWidthSpinBox, &barHeightSpinBox})
        connect(spinBox, qOverload<int>(&QSpinBox::valueChanged), this, &MeasBarConfWidget::measBarConfChanged);
    for (ColorButton *button : {&fontColorButton, &backgroundColorButton, &barColorButton})
        connect(button, &ColorButton::colorSelected, this, &MeasBarConfWidget::measBarConfChanged);
}

// Dereferences the labels, so they have to be created first. The colour label depends on the
// display mode, which keeps its wording right when the language changes in mode 1. The selector's
// entries are left alone.
void MeasBarConfWidget::retranslate()
{
    textLabel->setText(tr("Text:"));
    minimumLabel->setText(tr("Minimum value:"));
    maximumLabel->setText(tr("Maximum value:"));
    fontSizeLabel->setText(tr("Font size:"));
    colorLabel->setText(displayMode == 1 ? tr("Border color:") : tr("Font/Border color:"));
    backgroundColorLabel->setText(tr("BG color:"));
    barColorLabel->setText(tr("Bar color:"));
    barWidthLabel->setText(tr("Bar width:"));
    barHeightLabel->setText(tr("Bar height:"));
}

void MeasBarConfWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

QString MeasBarConfWidget::text() const
{
    return textEdit.text();
}

void MeasBarConfWidget::setText(const QString &text)
{
    textEdit.setText(text);
}

double MeasBarConfWidget::minimum() const
{
    return minimumEdit.text().toDouble();
}

// Writes up to six significant digits in the C-locale form that minimum() parses: 1234.567 is
// shown as 1234.57.
void MeasBarConfWidget::setMinimum(double value)
{
    minimumEdit.setText(QString::number(value, 'g', 6));
}

double MeasBarConfWidget::maximum() const
{
    return maximumEdit.text().toDouble();
}

void MeasBarConfWidget::setMaximum(double value)
{
    maximumEdit.setText(QString::number(value, 'g', 6));
}

int MeasBarConfWidget::fontSize() const
{
    return fontSizeSpinBox.value();
}

void MeasBarConfWidget::setFontSize(int size)
{
    fontSizeSpinBox.setValue(size);
}

QColor MeasBarConfWidget::fontColor() const
{
    return fontColorButton.color();
}

void MeasBarConfWidget::setFontColor(const QColor &color)
{
    fontColorButton.setColor(color);
}

QColor MeasBarConfWidget::backgroundColor() const
{
    return backgroundColorButton.color();
}

void MeasBarConfWidget::setBackgroundColor(const QColor &color)
{
    backgroundColorButton.setColor(color);
}

QColor MeasBarConfWidget::barColor() const
{
    return barColorButton.color();
}

void MeasBarConfWidget::setBarColor(const QColor &color)
{
    barColorButton.setColor(color);
}

int MeasBarConfWidget::barWidth() const
{
    return barWidthSpinBox.value();
}

// The spin box clamps to its range: 0 becomes 1 and 900 becomes 800.
void MeasBarConfWidget::setBarWidth(int width)
{
    barWidthSpinBox.setValue(width);
}

int MeasBarConfWidget::barHeight() const
{
    return barHeightSpinBox.value();
}

void MeasBarConfWidget::setBarHeight(int height)
{
    barHeightSpinBox.setValue(height);
}

QString MeasBarConfWidget::measurement() const
{
    // The selector's index is looked up in the name list. An empty selector has index -1, which
    // yields an empty string.
    const QStringList names = mimicMeasurementNames();
    const int index = measurementSelector.currentIndex();
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

void MeasBarConfWidget::setMeasurement(const QString &name)
{
    const int index = mimicMeasurementNames().indexOf(name);
    // An index the selector does not hold (the lists out of step) would clear it: kept as it is.
    if (index >= 0 && index < measurementSelector.count())
        measurementSelector.setCurrentIndex(index);
}

void MeasBarConfWidget::setDisplayMode(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    // Remembered for retranslate(), which has to pick the same colour label text again.
    displayMode = mode;
    const bool caption = mode == 0;
    // Hidden inputs keep their values, so text() and fontSize() still return them in mode 1.
    textRow.setVisible(caption);
    fontSizeLabel->setVisible(caption);
    fontSizeSpinBox.setVisible(caption);
    colorLabel->setText(caption ? tr("Font/Border color:") : tr("Border color:"));
}

void MeasBarConfWidget::updateMeasurementList()
{
    // Clearing drops the current choice, and the first entry added becomes current. A caller that
    // wants to keep the choice has to read measurement() beforehand and set it again afterwards.
    measurementSelector.clear();
    measurementSelector.addItems(mimicMeasurementTexts());
}
