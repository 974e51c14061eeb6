// The binder takes any page's field table: a field added by a row alone gets the shared keys,
// its text from the project, its typed text back and its rules, with no other code.

#include "design/design_fields.hpp"
#include "ui/field_binder.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace haldren;
using namespace haldren::ui;

class FieldBinderTest : public QObject {
    Q_OBJECT

private slots:
    void aFieldAddedByARowAlone() {
        Project project;
        RecordingNotifier notifier;
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *field = new QLineEdit(&page);
        field->setObjectName("TestFouling");
        auto *other = new QLineEdit(&page);
        other->setObjectName("TestNext");
        layout->addWidget(field);
        layout->addWidget(other);

        PageField row;
        row.name = "TestFouling";
        row.label = fieldLabel(design_fields::kFoulingFactor, 0);
        row.text = [](Project &p) -> std::string & { return p.design.passes[0].foulingFactor; };
        row.next = nextField("TestNext");
        row.leave = [](PageContext &c) { return leaveFoulingFactor(c.project.design, 0); };

        int reactions = 0;
        FieldBinder *binder = nullptr;
        std::optional<Reaction> last;
        binder = new FieldBinder(&page, {row}, PageContext{project, noCatalogue()}, notifier,
                                 [&](const std::function<Reaction()> &reaction) {
                                     binder->readBack();
                                     last = reaction();
                                     ++reactions;
                                     binder->fill();
                                 });
        binder->fill();
        page.show();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QCOMPARE(field->text(), QString("0.85")); // the project's text

        // The shared decimal keys: a letter beeps, a second point is dropped.
        field->setFocus(Qt::MouseFocusReason);
        field->selectAll();
        QTest::keyClicks(field, "0.9a.");
        QCOMPARE(field->text(), QString("0.9"));
        QCOMPARE(notifier.beeps, 1);
        QCOMPARE(project.design.passes[0].foulingFactor, std::string("0.9")); // kept as typed

        // Enter moves on to the next field of the row; leaving runs the row's rule.
        field->selectAll();
        QTest::keyClicks(field, "1.5");
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), other);
        QCOMPARE(reactions, 1);
        QVERIFY(last && last->message);
        QCOMPARE(*last->message, std::string(kFoulingFactorLimitMessage));
        QCOMPARE(field->text(), QString("0.85"));
    }
};

QTEST_MAIN(FieldBinderTest)
#include "field_binder_test.moc"
