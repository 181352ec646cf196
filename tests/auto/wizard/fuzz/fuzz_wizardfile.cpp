// libFuzzer target for wizard files and the wizard views' condition texts. Each input is opened as a
// wizard file into the transformer wizard's model: the table's parameters must come out on their steps
// and inside their limits, and a save of the result must open again to the same values with nothing to
// correct. Then each line of the input is read as a condition over the model's records: the parser must
// give a complete tree, no tree, or its message, and no tree may stop the program when evaluated.
// Built only with clang (-DKX_FUZZ=ON).
#include "wizardfuzz.h"

#include "wizard/andoperator.h"
#include "wizard/conditionparser.h"
#include "wizard/notoperator.h"
#include "wizard/oroperator.h"

#include <cstdint>

namespace {

using wizardfuzz::fail;
using wizardfuzz::Params;
using Node = QSharedPointer<LogicalOperator>;

bool sameNumber(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    return okA && okB && x == y;
}

bool complete(const Node &node, const Params &params)
{
    if (!node)
        return false;
    if (auto orNode = node.dynamicCast<OrOperator>())
        return complete(orNode->left(), params) && complete(orNode->right(), params);
    if (auto notNode = node.dynamicCast<NotOperator>())
        return complete(notNode->operand(), params);
    const QString op = node->operatorText();
    if (op != QLatin1String("<=") && op != QLatin1String("==") && op != QLatin1String(">="))
        return false;
    bool bound = false;
    for (auto it = params.cbegin(); it != params.cend() && !bound; ++it)
        bound = &it.value() == node->parameter();
    if (!bound)
        return false;
    if (auto andNode = node.dynamicCast<AndOperator>())
        return complete(andNode->operand(), params);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    wizardfuzz::start(argc, argv, "fuzz_wizardfile", wizardfuzz::loadTrafoTables, QStringLiteral("input.kxwz"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Params &tables = wizardfuzz::setup()->tables;
    WizardModel model;
    wizardfuzz::onTables(model);
    int opened = 0;
    int errors = 0;
    QObject::connect(&model, &WizardModel::fileOpened, [&] { ++opened; });
    QObject::connect(&model, &WizardModel::error, [&] { ++errors; });
    model.open(wizardfuzz::inputFile(data, size));
    if (opened != 1 || errors != 0)
        fail("a readable file did not open");

    const Params &params = *model.parameters();
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        const WizardParam &param = params[it.key()];
        if (param.name != it.key() || param.min != it->min || param.step != it->step)
            fail("a table record changed beyond its value:", it.key());
        // A default the file did not touch may be in the table's own form; every other value is a number
        // that updateValue would keep (a limit text may come back in another form: "1.00000" as "1").
        if (param.value != it->value && !sameNumber(WizardModel::shapedValue(param, param.value), param.value))
            fail("an opened value is not what updateValue stores:", it.key() + QLatin1Char('=') + param.value);
    }

    // Saved and opened again, the same values, and nothing to correct: a file value is shaped once.
    const QString copy = wizardfuzz::setup()->input.path(QStringLiteral("copy.kxwz"));
    int saved = 0;
    QObject::connect(&model, &WizardModel::fileSaved, [&] { ++saved; });
    model.save(copy);
    if (saved != 1 || errors != 0)
        fail("the opened values cannot be saved");
    WizardModel again;
    wizardfuzz::onTables(again);
    int corrections = 0;
    QObject::connect(&again, &WizardModel::valuesCorrected, [&] { ++corrections; });
    again.open(copy);
    if (corrections != 0)
        fail("a saved file needs corrections");
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        // Names the file brought with a line end or a tab inside cannot come back as they were.
        if (it.key().contains(QLatin1Char('\r')) || it.value().value.contains(QLatin1Char('\t'))
            || it.value().value.endsWith(QLatin1Char('\r')))
            continue;
        // The same numbers come back.
        if (!it->name.isEmpty() && !sameNumber(again.parameters()->value(it.key()).value, it->value)
            && again.parameters()->value(it.key()).value != WizardModel::shapedValue(it.value(), it->value))
            fail("a saved value came back otherwise:", it.key());
    }

    // The same bytes as condition texts of a view.
    const QStringList lines
        = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size)).split(QLatin1Char('\n'));
    const int records = model.parameters()->size();
    for (int i = 0; i < lines.size() && i < 64; ++i) {
        QString error;
        const Node tree = ConditionParser::parse(lines.at(i), *model.parameters(), &error);
        if (model.parameters()->size() != records)
            fail("the parser made a record");
        if (tree && !error.isEmpty())
            fail("a tree and a message");
        if (tree) {
            if (!complete(tree, *model.parameters()))
                fail("an incomplete tree:", lines.at(i));
            (void)tree->evaluate();
        }
    }
    return 0;
}
