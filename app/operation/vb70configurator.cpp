/*
 * Builds one row per line of a parameter file and passes the rows' read and write requests on as
 * signals. Answers come back through setValue(), which finds the row by its read command, and
 * valueWritten(), which finds it by its write command. The value last sent is kept per write
 * command until its answer arrives, so that the message can name it. The rows can be used only
 * between connected() and disconnected().
 */
#include "vb70configurator.h"

#include "base/dialogkeys.h"

#include "operationresources.h"
#include "parameterfield.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextStream>
#include <QVBoxLayout>

VB70Configurator::VB70Configurator(QWidget *parent)
    : QDialog(parent)
    , pushButton_Connect(new QPushButton(tr("Connect")))
    , rowLayout(new QVBoxLayout)
    , scrollArea(new QScrollArea)
    , m_answer(new QLabel)
{
    initOperationResources();
    setWindowTitle(tr("VB-70 Configurator"));
    resize(700, 600);
    auto *inner = new QWidget;
    // The container takes over rowLayout, and with it the rows added later; they are deleted along
    // with the dialog.
    inner->setLayout(rowLayout);
    scrollArea->setWidget(inner);
    scrollArea->setWidgetResizable(true);
    scrollArea->setStyleSheet(QStringLiteral("QScrollArea>QWidget>QWidget{background-color: transparent;}"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pushButton_Connect);
    layout->addWidget(scrollArea);
    m_answer->setObjectName(QStringLiteral("label_answer"));
    m_answer->setWordWrap(true);
    m_answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_answer);
    connect(pushButton_Connect, &QPushButton::clicked, this, &VB70Configurator::connectRequested);
    // Starts in the offline state: Connect is enabled and the rows are locked until connected() is
    // called.
    disconnected();
    DialogKeys::guard(this);
}

VB70Configurator::~VB70Configurator() = default;

void VB70Configurator::loadParameterFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // The list is a small table shipped with the program; a file far beyond that is not one.
    constexpr int MaxRows = 1000;
    QTextStream in(&file);
    QString line;
    // The limit counts rows made, so comments and blank lines do not use it up. A line of more
    // than 4096 characters is handed out in pieces, each parsed as a line of its own.
    while (rowLayout->count() < MaxRows && in.readLineInto(&line, 4096)) {
        if (line.isEmpty() || line.contains(QLatin1Char('#')))
            continue;
        // The tab-separated fields are description, read command, write command, format and
        // divisor, the commands in hexadecimal. For example, the fields "Gain", "1A", "1B", "%f",
        // "10" give commands 26 and 27, format 1 and divisor 10. A missing command reads as 0, a
        // missing divisor as 1.
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString description = fields.value(0);
        const uint readCmd = fields.value(1).toUInt(nullptr, 16);
        const uint writeCmd = fields.value(2).toUInt(nullptr, 16);
        const QString formatText = fields.value(3);
        const int format = formatText == QLatin1String("%f") ? 1 : formatText == QLatin1String("%X") ? 2 : 0;
        const uint div = fields.size() > 4 ? fields.at(4).toUInt() : 1;
        auto *field = new ParameterField(description, readCmd, writeCmd, format, div);
        connect(field, &ParameterField::readRequest, this, &VB70Configurator::readRequested);
        // The value is noted before writeRequested is emitted, so an answer that arrives during
        // the emit already finds it. The id is looked up in writeFields and must therefore be the
        // row's write command.
        connect(field, &ParameterField::writeRequest, this, [this](uint id, uint value) {
            sentValues.insert(id, value);
            m_answer->setText(tr("%1: %2 sent; waiting for the relay's answer...")
                                  .arg(writeFields.value(id)->description(), writeFields.value(id)->shownText(value)));
            emit writeRequested(id, value);
        });
        rowLayout->addWidget(field);
        // "this->" is needed because the local list of split fields hides the member map. Where
        // two lines share a read command the later row replaces the earlier one in the map, and
        // setValue() reaches only that one.
        this->fields.insert(readCmd, field);
        if (writeCmd != 0)
            writeFields.insert(writeCmd, field);
    }
}

// Read back from the layout and not from the maps, which keeps the order of the file and includes
// rows that share a command.
QList<ParameterField *> VB70Configurator::rows() const
{
    QList<ParameterField *> list;
    for (int i = 0; i < rowLayout->count(); ++i) {
        if (auto *field = qobject_cast<ParameterField *>(rowLayout->itemAt(i)->widget()))
            list << field;
    }
    return list;
}

void VB70Configurator::setValue(uint id, uint value)
{
    ParameterField *field = fields.value(id);
    if (field)
        field->setValueText(QString::number(value));
}

void VB70Configurator::connected()
{
    pushButton_Connect->setEnabled(false);
    scrollArea->setEnabled(true);
}

void VB70Configurator::disconnected()
{
    pushButton_Connect->setEnabled(true);
    scrollArea->setEnabled(false);
}

// take() removes the noted value, so a second answer to the same write is ignored, as is an answer
// to a write this dialog did not send.
void VB70Configurator::valueWritten(uint writeCmd, int status, const QString &answer)
{
    ParameterField *field = writeFields.value(writeCmd);
    if (!field || !sentValues.contains(writeCmd))
        return;
    const QString value = field->shownText(sentValues.take(writeCmd));
    // A refusal shows the relay's own text, or the number if that text is blank: status 5 with an
    // answer of spaces reads "(status 5)". The strings go into one arg() call, so a "%2" within a
    // description is not taken for a placeholder.
    if (status == 0)
        m_answer->setText(tr("%1: the relay took %2.").arg(field->description(), value));
    else if (status < 0)
        m_answer->setText(tr("%1: the relay did not answer the write of %2; whether it took the value is unknown.")
                              .arg(field->description(), value));
    else
        m_answer->setText(tr("%1: the relay refused %2 (%3).")
                              .arg(field->description(), value,
                                  answer.trimmed().isEmpty() ? tr("status %1").arg(status) : answer.trimmed()));
}
