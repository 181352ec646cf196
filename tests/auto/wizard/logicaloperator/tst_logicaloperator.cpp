#include "../wizardtest.h"

#include "wizard/andoperator.h"
#include "wizard/conditionparser.h"
#include "wizard/notoperator.h"
#include "wizard/oroperator.h"
#include "wizard/singleoperator.h"

#include <QProcess>
#include <QtTest>

namespace {

using Params = QMap<QString, WizardParam>;
using Node = QSharedPointer<LogicalOperator>;

// The parameters the conditions of the tables below name, each at "0" unless a row says otherwise.
Params conditionParams()
{
    Params params;
    for (const char *name :
        {"A", "B", "C", "X", "DIF1_VECTGROUP", "DIF1_ENAHVREF", "WIZ1_ENATC", "WIZ2_GNDMEAS", "WIZ2_SYNC", "WIZ2_TRAFO",
            "WIZ2_GRIDGEN", "WIZ2_GENGND", "WIZ2_GENDIF", "WIZ2_CT2", "M2CT1_L1_POL", "WIZ2_PROT"}) {
        WizardParam param;
        param.name = QLatin1String(name);
        param.value = QStringLiteral("0");
        params.insert(param.name, param);
    }
    return params;
}

// "A=1 B=2": the values of the records for one row.
void setValues(Params &params, const QString &values)
{
    const QStringList pairs = values.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &pair : pairs) {
        const int at = pair.indexOf(QLatin1Char('='));
        params[pair.left(at)].value = pair.mid(at + 1);
    }
}

QSharedPointer<SingleOperator> leaf(WizardParam *param, const char *op, const QString &value)
{
    QSharedPointer<SingleOperator> node(new SingleOperator);
    node->setOperatorText(QLatin1String(op));
    node->setComparisonValue(value);
    node->set(param);
    return node;
}

// Counts how often it is asked: a side that short-circuiting must skip.
class CountingNode : public LogicalOperator
{
public:
    explicit CountingNode(bool answer)
        : m_answer(answer)
    { }
    bool evaluate() const override
    {
        ++calls;
        return m_answer;
    }
    mutable int calls = 0;

private:
    bool m_answer;
};

// Every node the parser builds has what it compares and what it combines.
bool complete(const Node &node, const Params &params)
{
    if (!node)
        return false;
    if (auto orNode = node.dynamicCast<OrOperator>())
        return complete(orNode->left(), params) && complete(orNode->right(), params);
    if (auto notNode = node.dynamicCast<NotOperator>())
        return complete(notNode->operand(), params);
    const QStringList ops = {"<=", "==", ">="};
    const WizardParam *param = node->parameter();
    const auto it = param ? params.find(param->name) : params.cend();
    const bool own = it != params.cend() && &it.value() == param && ops.contains(node->operatorText());
    if (auto andNode = node.dynamicCast<AndOperator>())
        return own && complete(andNode->operand(), params);
    return own;
}

const char *const HvNeutral = "(DIF1_VECTGROUP==3) (OR) (DIF1_VECTGROUP==4) (OR) (DIF1_VECTGROUP==7) (OR) "
                              "(DIF1_VECTGROUP==8) (OR) (DIF1_VECTGROUP==10) (OR) (DIF1_VECTGROUP==12) (OR) "
                              "(DIF1_VECTGROUP==14) (OR) (DIF1_VECTGROUP==16) ( AND DIF1_ENAHVREF==1)";
const char *const StarBottom = "(DIF1_VECTGROUP>=1) ( AND DIF1_VECTGROUP<=8) (OR)(DIF1_VECTGROUP>=17) ( AND "
                               "DIF1_VECTGROUP<=24)";
const char *const Layer6 = "(WIZ2_GNDMEAS==3) (OR) (WIZ2_GNDMEAS==4) ( AND WIZ2_SYNC==1) (NOT) ( AND WIZ2_TRAFO==0) "
                           "( AND WIZ2_GRIDGEN==0)";
const char *const Layer20 = "(WIZ2_GENGND==0) ( AND WIZ2_GNDMEAS==0) (NOT)";
const char *const Layer10 = "( AND WIZ2_GENDIF==1) ( AND WIZ2_CT2==1) ( AND M2CT1_L1_POL==0)";
const char *const E1 = "(WIZ2_GENGND==1) (OR) (WIZ2_GENGND==2) ( AND WIZ2_GNDMEAS==1) (OR) (WIZ2_GENGND==0 AND "
                       "WIZ2_GNDMEAS==4)";

} // namespace

class tst_LogicalOperator : public QObject
{
    Q_OBJECT

private slots:
    void leaves_data()
    {
        // clang-format off
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("compared");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("result");
        QTest::newRow(">= 1, 2") << ">=" << "1" << "2" << true;
        QTest::newRow(">= 1, 1.5 reads as 0") << ">=" << "1" << "1.5" << false;
        QTest::newRow("== 0, empty") << "==" << "0" << "" << true;
        QTest::newRow("<= 5, -3") << "<=" << "5" << "-3" << true;
        QTest::newRow("<= 5, 05") << "<=" << "5" << "05" << true;
        QTest::newRow("<= 5, 6") << "<=" << "5" << "6" << false;
        QTest::newRow("== 0, 1.0 reads as 0") << "==" << "0" << "1.0" << true;
        QTest::newRow("== 0, beyond 32 bits") << "==" << "0" << "4294967296" << true;
        QTest::newRow("compared text reads as 0") << "==" << "x" << "0" << true;
        // clang-format on
    }
    void leaves()
    {
        QFETCH(QString, op);
        QFETCH(QString, compared);
        QFETCH(QString, value);
        QFETCH(bool, result);
        WizardParam param;
        param.value = value;
        QCOMPARE(leaf(&param, qPrintable(op), compared)->evaluate(), result);
    }

    void notNegates_data()
    {
        // clang-format off
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("result");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("2") << "2" << true;
        QTest::newRow("not a number") << "abc" << true;
        // clang-format on
    }
    void notNegates()
    {
        QFETCH(QString, value);
        QFETCH(bool, result);
        WizardParam param;
        param.value = value;
        NotOperator node;
        node.setOperand(leaf(&param, "==", QStringLiteral("1")));
        QCOMPARE(node.evaluate(), result);
    }

    // The sides that short-circuiting skips are never asked: a faulty one (an operator none of the three)
    // does not stop the program while the other side decides.
    void shortCircuit()
    {
        WizardParam yes;
        yes.value = QStringLiteral("1");
        const auto faulty = leaf(&yes, "!=", QStringLiteral("1"));

        OrOperator orNode;
        orNode.setLeft(leaf(&yes, "==", QStringLiteral("1")));
        orNode.setRight(faulty);
        QVERIFY(orNode.evaluate());

        QSharedPointer<CountingNode> right(new CountingNode(true));
        orNode.setRight(right);
        QVERIFY(orNode.evaluate());
        QCOMPARE(right->calls, 0);
        orNode.setLeft(leaf(&yes, "==", QStringLiteral("0")));
        QVERIFY(orNode.evaluate());
        QCOMPARE(right->calls, 1);

        // An AND node whose operand fails never looks at its own comparison.
        AndOperator andNode;
        andNode.setOperatorText(QStringLiteral("!="));
        andNode.set(&yes);
        andNode.setOperand(leaf(&yes, "==", QStringLiteral("0")));
        QVERIFY(!andNode.evaluate());
        andNode.setOperatorText(QStringLiteral(">="));
        QVERIFY(!andNode.evaluate());
        andNode.setOperand(leaf(&yes, "==", QStringLiteral("1")));
        QVERIFY(andNode.evaluate());
    }

    // A node that lacks its parameter or an operand answers false instead of following a null pointer.
    void incompleteNodesAreFalse()
    {
        WizardParam one;
        one.value = QStringLiteral("1");
        const auto truth = leaf(&one, "==", QStringLiteral("1"));
        const auto untruth = leaf(&one, "==", QStringLiteral("0"));

        QVERIFY(!leaf(nullptr, "==", QStringLiteral("0"))->evaluate());

        AndOperator andNode;
        andNode.setOperatorText(QStringLiteral("=="));
        andNode.setComparisonValue(QStringLiteral("1"));
        andNode.set(&one);
        QVERIFY(!andNode.evaluate()); // no operand
        andNode.setOperand(truth);
        QVERIFY(andNode.evaluate());
        andNode.set(nullptr);
        QVERIFY(!andNode.evaluate()); // no parameter

        OrOperator orNode;
        QVERIFY(!orNode.evaluate());
        orNode.setLeft(truth);
        QVERIFY(!orNode.evaluate()); // no right side
        orNode.setLeft({});
        orNode.setRight(truth);
        QVERIFY(!orNode.evaluate()); // no left side
        orNode.setLeft(untruth);
        QVERIFY(orNode.evaluate());

        NotOperator notNode;
        QVERIFY(!notNode.evaluate()); // nothing to negate
        notNode.setOperand(untruth);
        QVERIFY(notNode.evaluate());
    }

    // An operator none of the three is a fault of the code that built the node: the program stops.
    void unknownOperatorStopsTheProgram()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KX_UNKNOWN_OPERATOR_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(child.readAllStandardError().contains("Unknow operator"), "the fatal message");
    }

    // ---- The condition texts of the views ----

    void parse_data()
    {
        // clang-format off
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("values");
        QTest::addColumn<int>("result"); // 1 true, 0 false, -1 no condition
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << "" << "" << -1 << "";
        QTest::newRow("empty group") << "()" << "" << -1 << "";
        QTest::newRow("only AND") << " AND " << "" << -1 << "";
        QTest::newRow("group of only AND") << "( AND )" << "" << -1 << "";
        QTest::newRow("plain") << "WIZ1_ENATC>=1" << "WIZ1_ENATC=2" << 1 << "";
        QTest::newRow("plain, 1.5") << "WIZ1_ENATC>=1" << "WIZ1_ENATC=1.5" << 0 << "";
        QTest::newRow("AND chain") << "A==1 AND B==2 AND C==3" << "A=1 B=2 C=3" << 1 << "";
        QTest::newRow("AND chain, one fails") << "A==1 AND B==2 AND C==3" << "A=1 B=2 C=0" << 0 << "";
        QTest::newRow("two groups AND") << "(A==1) (B==2)" << "A=1 B=2" << 1 << "";
        QTest::newRow("two groups, one fails") << "(A==1) (B==2)" << "A=1" << 0 << "";
        // Left to right, no precedence: ((A or B) and C).
        QTest::newRow("OR then AND, A only") << "(A==1) (OR) (B==2) ( AND C==1)" << "A=1" << 0 << "";
        QTest::newRow("OR then AND, A and C") << "(A==1) (OR) (B==2) ( AND C==1)" << "A=1 C=1" << 1 << "";
        QTest::newRow("OR then AND, B and C") << "(A==1) (OR) (B==2) ( AND C==1)" << "B=2 C=1" << 1 << "";
        QTest::newRow("range 1 to 16") << "(DIF1_VECTGROUP>=1) ( AND DIF1_VECTGROUP<=16)" << "DIF1_VECTGROUP=16" << 1 << "";
        QTest::newRow("range 1 to 16, 17") << "(DIF1_VECTGROUP>=1) ( AND DIF1_VECTGROUP<=16)" << "DIF1_VECTGROUP=17" << 0 << "";
        QTest::newRow("HV neutral, YNy0 enabled") << HvNeutral << "DIF1_VECTGROUP=3 DIF1_ENAHVREF=1" << 1 << "";
        QTest::newRow("HV neutral, YNd5 enabled") << HvNeutral << "DIF1_VECTGROUP=16 DIF1_ENAHVREF=1" << 1 << "";
        QTest::newRow("HV neutral, disabled") << HvNeutral << "DIF1_VECTGROUP=3 DIF1_ENAHVREF=0" << 0 << "";
        QTest::newRow("HV neutral, Yy6") << HvNeutral << "DIF1_VECTGROUP=5 DIF1_ENAHVREF=1" << 0 << "";
        // "(OR)(" without a space reads as with one.
        QTest::newRow("star bottom, 5") << StarBottom << "DIF1_VECTGROUP=5" << 1 << "";
        QTest::newRow("star bottom, 20") << StarBottom << "DIF1_VECTGROUP=20" << 1 << "";
        QTest::newRow("star bottom, 9") << StarBottom << "DIF1_VECTGROUP=9" << 0 << "";
        QTest::newRow("star bottom, 25") << StarBottom << "DIF1_VECTGROUP=25" << 0 << "";
        QTest::newRow("star bottom spaced, 20") << QString(StarBottom).replace("(OR)(", "(OR) (") << "DIF1_VECTGROUP=20" << 1 << "";
        // A leading " AND " inside a group only separates.
        QTest::newRow("first group with AND") << "( AND A==1)" << "A=1" << 1 << "";
        QTest::newRow("layer 10, all hold") << Layer10 << "WIZ2_GENDIF=1 WIZ2_CT2=1" << 1 << "";
        QTest::newRow("layer 10, one fails") << Layer10 << "WIZ2_GENDIF=1 WIZ2_CT2=1 M2CT1_L1_POL=1" << 0 << "";
        QTest::newRow("text outside groups") << "junk (A==1) more" << "A=1" << 1 << "";
        // "(NOT)" negates what came before it.
        QTest::newRow("layer 6, shown") << Layer6 << "WIZ2_GNDMEAS=3" << 1 << "";
        QTest::newRow("layer 6, synchronised") << Layer6 << "WIZ2_GNDMEAS=3 WIZ2_SYNC=1" << 0 << "";
        QTest::newRow("layer 6, no measurement") << Layer6 << "" << 1 << "";
        QTest::newRow("layer 6, a transformer") << Layer6 << "WIZ2_TRAFO=1" << 0 << "";
        QTest::newRow("layer 20, both 0") << Layer20 << "" << 0 << "";
        QTest::newRow("layer 20, grounded") << Layer20 << "WIZ2_GENGND=1" << 1 << "";
        QTest::newRow("layer 20, measured") << Layer20 << "WIZ2_GNDMEAS=1" << 1 << "";
        QTest::newRow("NOT between") << "(A==1) (OR) (B==1) (NOT) ( AND C==1)" << "C=1" << 1 << "";
        QTest::newRow("NOT between, A") << "(A==1) (OR) (B==1) (NOT) ( AND C==1)" << "A=1 C=1" << 0 << "";
        QTest::newRow("two ORs, 0 and 4") << E1 << "WIZ2_GNDMEAS=4" << 1 << "";
        QTest::newRow("two ORs, 2 and 1") << E1 << "WIZ2_GENGND=2 WIZ2_GNDMEAS=1" << 1 << "";
        QTest::newRow("two ORs, 2 and 4") << E1 << "WIZ2_GENGND=2 WIZ2_GNDMEAS=4" << 0 << "";
        QTest::newRow("<=, 1") << "WIZ2_TRAFO<=1" << "WIZ2_TRAFO=1" << 1 << "";
        QTest::newRow("<=, 2") << "WIZ2_TRAFO<=1" << "WIZ2_TRAFO=2" << 0 << "";
        // The first operator found splits; the last piece is the value.
        QTest::newRow("operator twice") << "A==1==2" << "A=2" << 1 << "";
        QTest::newRow("first operator wins") << "A<=B>=3" << "A=0" << 1 << "";
        QTest::newRow("first operator wins, 1") << "A<=B>=3" << "A=1" << 0 << "";
        QTest::newRow("no value") << "A==" << "A=0" << 1 << "";
        // Faults of a view description, given back to the caller.
        QTest::newRow("unknown name") << "NOPE==1" << "" << -1 << "NO PARAM NOPE";
        QTest::newRow("unknown name in a group") << "(A==1) ( AND NOPE>=1)" << "" << -1 << "NO PARAM NOPE";
        QTest::newRow("spaces around ==") << "A == 1" << "" << -1 << "NO PARAM A ";
        QTest::newRow("a single =") << "A=1" << "" << -1 << "NO PARAM ";
        QTest::newRow("no operator in a group") << "(A==1) (B)" << "" << -1 << "NO PARAM ";
        QTest::newRow("lower-case or") << "(A==1) (or) (B==1)" << "" << -1 << "NO PARAM ";
        QTest::newRow("OR side with a leading AND") << "(A==1) (OR) ( AND B==1)" << "" << -1 << "NO PARAM ";
        QTest::newRow("OR side with a trailing AND") << "(A==1) (OR) (B==1 AND )" << "" << -1 << "NO PARAM ";
        QTest::newRow("trailing (OR)") << "(A==1) (OR)" << "" << -1 << "(OR) without a group after it";
        QTest::newRow("leading (OR)") << "(OR) (A==1)" << "" << -1 << "(OR) without an expression before it";
        QTest::newRow("(OR) after nothing") << "( AND ) (OR) (A==1)" << "" << -1 << "(OR) without an expression before it";
        QTest::newRow("leading (NOT)") << "(NOT) (A==1)" << "" << -1 << "(NOT) without an expression before it";
        // A chain after a group that held no comparison starts the expression.
        QTest::newRow("after an empty group") << "( AND ) ( AND A==1)" << "A=1" << 1 << "";
        // clang-format on
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, values);
        QFETCH(int, result);
        QFETCH(QString, error);
        Params params = conditionParams();
        setValues(params, values);
        QString why = QStringLiteral("old");
        const Node tree = ConditionParser::parse(text, params, &why);
        QCOMPARE(why, error);
        QCOMPARE(params.size(), conditionParams().size()); // the parser makes no records
        if (result < 0) {
            QVERIFY(!tree);
            return;
        }
        QVERIFY(tree);
        QVERIFY(complete(tree, params));
        QCOMPARE(int(tree->evaluate()), result);
    }

    void treeShapes()
    {
        Params params = conditionParams();
        QString error;
        // The decoded form of "(DIF1_VECTGROUP&gt;=1) ( AND DIF1_VECTGROUP&lt;=16)".
        const Node range = ConditionParser::parse("(DIF1_VECTGROUP>=1) ( AND DIF1_VECTGROUP<=16)", params, &error);
        const auto andNode = range.dynamicCast<AndOperator>();
        QVERIFY(andNode);
        QCOMPARE(andNode->operatorText(), QStringLiteral("<="));
        QCOMPARE(andNode->comparisonValue(), QStringLiteral("16"));
        QCOMPARE(andNode->parameter(), &params[QStringLiteral("DIF1_VECTGROUP")]);
        const Node first = andNode->operand();
        QVERIFY(first && !first.dynamicCast<AndOperator>() && first.dynamicCast<SingleOperator>());
        QCOMPARE(first->operatorText(), QStringLiteral(">="));
        QCOMPARE(first->comparisonValue(), QStringLiteral("1"));

        // Eight groups joined by "(OR)" and an AND: seven OR nodes, left-deep, under one AND node.
        const Node neutral = ConditionParser::parse(HvNeutral, params, &error);
        const auto top = neutral.dynamicCast<AndOperator>();
        QVERIFY(top);
        QCOMPARE(top->parameter(), &params[QStringLiteral("DIF1_ENAHVREF")]);
        Node node = top->operand();
        QStringList rights;
        int ors = 0;
        while (auto orNode = node.dynamicCast<OrOperator>()) {
            ++ors;
            rights.prepend(orNode->right()->comparisonValue());
            QVERIFY(orNode->operatorText().isEmpty());
            node = orNode->left();
        }
        QCOMPARE(ors, 7);
        QCOMPARE(node->comparisonValue(), QStringLiteral("3"));
        QCOMPARE(rights, QStringList({"4", "7", "8", "10", "12", "14", "16"}));

        // A==1 AND B==2 AND C==3: C over B over A.
        const Node chain = ConditionParser::parse("A==1 AND B==2 AND C==3", params, &error);
        const auto c = chain.dynamicCast<AndOperator>();
        QVERIFY(c);
        QCOMPARE(c->parameter()->name, QStringLiteral("C"));
        const auto b = c->operand().dynamicCast<AndOperator>();
        QVERIFY(b);
        QCOMPARE(b->parameter()->name, QStringLiteral("B"));
        QCOMPARE(b->operand()->parameter()->name, QStringLiteral("A"));
        QVERIFY(!b->operand().dynamicCast<AndOperator>());

        // The NOT node takes what came before it.
        const Node layer20 = ConditionParser::parse(Layer20, params, &error);
        const auto notNode = layer20.dynamicCast<NotOperator>();
        QVERIFY(notNode);
        QVERIFY(notNode->operand().dynamicCast<AndOperator>());
    }

    // Trees read the records at every call, so they follow the model.
    void treesFollowTheRecords()
    {
        QString error;
        auto model = wizardtest::trafoModel(&error);
        QVERIFY2(model, qPrintable(error));
        const Node tree = ConditionParser::parse(HvNeutral, *model->parameters(), &error);
        QVERIFY2(tree, qPrintable(error));
        QVERIFY(!tree->evaluate());
        model->updateValue(QStringLiteral("DIF1_VECTGROUP"), QStringLiteral("4"));
        model->updateValue(QStringLiteral("DIF1_ENAHVREF"), QStringLiteral("1"));
        QVERIFY(tree->evaluate());
        model->updateValue(QStringLiteral("DIF1_VECTGROUP"), QStringLiteral("5"));
        QVERIFY(!tree->evaluate());
        QCOMPARE(model->parameters()->size(), 143);
    }

    // A record under the empty name (made by a wizard file's tab-leading line) never gets a node without
    // an operator.
    void operatorlessComparisonNeverBinds()
    {
        Params params = conditionParams();
        params[QString()].value = QStringLiteral("1");
        QString error;
        QVERIFY(!ConditionParser::parse(QStringLiteral("A"), params, &error));
        QCOMPARE(error, QStringLiteral("NO PARAM "));
        const Node tree = ConditionParser::parse(QStringLiteral("==1"), params, &error);
        QVERIFY(tree);
        QVERIFY(tree->evaluate());
    }
};

int main(int argc, char **argv)
{
    // The child of unknownOperatorStopsTheProgram: evaluates a node with a wrong operator.
    if (qEnvironmentVariableIsSet("KX_UNKNOWN_OPERATOR_CHILD")) {
        WizardParam param;
        param.value = QStringLiteral("1");
        return leaf(&param, "!=", QStringLiteral("1"))->evaluate() ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    tst_LogicalOperator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logicaloperator.moc"
