// The terminal configuration dialog end to end on a temporary settings file, and its
// window-free rules.
#include "DialogDriver.h"
#include "common/Contexto.h"
#include "common/Environment.h"
#include "controls/ZabrelButtons.h"
#include "dialogs/ConfigTerminalRegras.h"
#include "dialogs/untConfigTerminal.h"
#include "gui/Boxes.h"
#include "support/CaixasGravadas.h"
#include "support/DiskFaults.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>
#include <optional>

using namespace DialogDriver;

namespace
{

// Searches the whole tree below the window, so the panels a control is nested in do not matter. An
// unknown name prints a warning before null goes back, which ties a later failure to the control's
// name.
QWidget* child(QWidget* w, const char* name)
{
    QWidget* c = w->findChild<QWidget*>(QLatin1String(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}
// Null when the name is unknown and also when the control is not a line edit.
QLineEdit* edit(QWidget* w, const char* name)
{
    return qobject_cast<QLineEdit*>(child(w, name));
}
// The object name of the focused widget, or an empty string when no widget of the application has
// the focus.
QString focused()
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

// Steps: "type:<chars>" types each character, "paste:<text>" pastes with Shift+Insert,
// "focus:<box>" clicks into a box, "click:<button>", "close", or a key ("F5", "Alt+S").
void run(QDialog* d, const QStringList& steps)
{
    // The first matching prefix decides what a step does; text without a known prefix and other
    // than "close" is read as a key name.
    for (const QString& s : steps) {
        // A step may close the dialog, for example an F5 that saves. Whatever follows it in the
        // list is then dropped instead of being sent to a hidden window.
        if (!d->isVisible())
            return;
        // The number given to mid() is the length of the prefix: 5 for "type:", 6 for "paste:",
        // "focus:" and "click:". The key target is looked up again for each character, so typing
        // follows the focus if it moves.
        if (s.startsWith(QLatin1String("type:"))) {
            for (QChar c : s.mid(5))
                QTest::keyClick(keyTarget(d), c.toLatin1());
        } else if (s.startsWith(QLatin1String("paste:"))) {
            // Overwrites the clipboard a test may have filled beforehand. Shift+Insert is used
            // because the dialog discards Ctrl+V, as a row of typing_data() shows.
            QGuiApplication::clipboard()->setText(s.mid(6));
            type(d, QStringLiteral("Shift+Ins"));
        } else if (s.startsWith(QLatin1String("focus:"))) {
            QTest::mouseClick(child(d, s.mid(6).toLatin1().constData()), Qt::LeftButton);
        } else if (s.startsWith(QLatin1String("click:"))) {
            QTest::mouseClick(child(d, s.mid(6).toLatin1().constData()), Qt::LeftButton);
        } else if (s == QLatin1String("close")) {
            d->close();
        } else {
            type(d, s);
        }
    }
}

// The marker keeps a file that does not exist or cannot be opened apart from an empty one. Tests
// compare against it to prove that nothing was written.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Most tests follow one path: init() sets a fresh path and box handler, exibir() runs the real
// dialog while the driver types into it, and the checks then look at the result, the caller's two
// numbers, the file and the recorded boxes. What depends on the live window is read in the `after`
// callback, because the window is gone once exibir() returns.
class TestConfigTerminal : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };

    // One folder shared by all tests of the run; init() removes only the default settings file
    // from it.
    QTemporaryDir m_dir;
    // The path handed to ExibirForm. A test may point it elsewhere, as init() sets it back before
    // the next test or data row.
    QString m_ini;
    // The boxes raised during the current test, in order, without the configuration dialog itself.
    // The handler answers them at once, so none waits for a user.
    QList<Boxes::Event> m_boxes;

    // Runs ExibirForm on m_ini; steps run once the dialog is up, then `after` (still
    // inside the dialog) sees it; a dialog left open is ended by the driver.
    bool exibir(int16_t& painel, int16_t& terminal, const QStringList& steps,
        std::function<void(QDialog*)> after = {})
    {
        // Must be queued before ExibirForm, which blocks until the dialog closes: the timer fires
        // inside its modal loop. The lambda copies `steps` and `after`, so it does not depend on
        // the arguments of this call.
        whenModal([=](QDialog* d) {
            // A failed check in here leaves only the lambda. The failure is recorded, the driver
            // ends the dialog with -1, and the test function goes on after exibir().
            QCOMPARE(d, static_cast<QDialog*>(janelaViva<TfrmConfigTerminal>()));
            run(d, steps);
            // Also runs when the steps have closed the dialog. The window still exists then, only
            // hidden, because its modal loop cannot return before this callback does.
            if (after)
                after(d);
        });
        return TfrmConfigTerminal::ExibirForm(m_ini, painel, terminal);
    }

private slots:
    // Runs once, before the first test. The fixed screen size makes the centred position checked
    // in layout() independent of the machine.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ContextoAtual().tamanhoTela = ([] { return QSize(1366, 768); });
    }
    // Runs before every test and every data row, so no file, path or recorded box carries over
    // from the one before.
    void init()
    {
        m_ini = m_dir.filePath(QStringLiteral("VornPainelSenha.Ini"));
        QFile::remove(m_ini);
        m_boxes.clear();
        ContextoAtual().respostaCaixa
            = ([this](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
                  // An empty answer lets the window open; a filled one takes its place. Only the
                  // configuration dialog gets the empty one here, every other box is recorded and
                  // confirmed.
                  if (e.kind == Boxes::Kind::ConfigTerminal)
                      return std::nullopt; // the real dialog, typed into by the test
                  m_boxes << e;
                  return RespostaDaCaixa(Resposta::Confirmar);
              });
    }
    // The handler captures the test object, and in answeredWithoutWindow() also local variables by
    // reference, so it must not stay installed after the test.
    void cleanup() { ContextoAtual().respostaCaixa = nullptr; }

    // Opens with panel 0 and terminal 7 to see both prefill cases at once, and sends no steps, so
    // the dialog is checked just as it comes up.
    void layout()
    {
        int16_t painel = 0, terminal = 7;
        exibir(painel, terminal, {}, [](QDialog* d) {
            QCOMPARE(d->size(), QSize(487, 290));
            // Centred on the 1366 x 768 screen with integer division: x = 879 / 2 = 439, y = 478 /
            // 2 = 239.
            QCOMPARE(d->pos(), QPoint((1366 - 487) / 2, (768 - 290) / 2));
            QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(d->windowTitle(), QStringLiteral("TRPZabrel - Configuração"));
            QCOMPARE(qobject_cast<QLabel*>(child(d, "lblMensagem"))->text(),
                QStringLiteral("O número deste Painel de Senha e / ou o \r\n"
                               "número deste Terminal não estão configurados. \r\n"
                               "Por favor, informe-os logo abaixo."));
            QCOMPARE(qobject_cast<QLabel*>(child(d, "JvLabel4"))->text(),
                QStringLiteral("Painel de Senha:"));
            QCOMPARE(
                qobject_cast<QLabel*>(child(d, "Label2"))->text(), QStringLiteral("Terminal:"));
            QCOMPARE(child(d, "Image2")->geometry(), QRect(21, 35, 32, 32));
            QCOMPARE(child(d, "edtPainel")->geometry(), QRect(163, 105, 65, 25));
            QCOMPARE(child(d, "edtTerminalTRP")->geometry(), QRect(351, 105, 65, 25));
            QCOMPARE(child(d, "edtPainel")->font().pixelSize(), 16);
            QVERIFY(!child(d, "edtPainel")->font().bold());
            QCOMPARE(child(d, "JvLabel4")->font().pixelSize(), 16);
            QVERIFY(child(d, "JvLabel4")->font().bold());

            auto* salvar = qobject_cast<ZabrelBtnbar*>(child(d, "btSalvar"));
            auto* fechar = qobject_cast<ZabrelBtnKeyboard*>(child(d, "btFechar"));
            QVERIFY(salvar && fechar);
            QCOMPARE(salvar->geometry(), QRect(20, 8, 173, 57));
            QCOMPARE(fechar->geometry(), QRect(273, 8, 173, 57));
            QCOMPARE(salvar->Caption(), QStringLiteral("&Salvar [F5]"));
            QCOMPARE(fechar->Caption(), QStringLiteral("&Fechar [F7]"));
            QVERIFY(!salvar->WordWrap() && !fechar->WordWrap());
            QCOMPARE(salvar->Spacing(), 2);
            QCOMPARE(fechar->Spacing(), 10);
            QVERIFY(!salvar->TabStop() && !fechar->TabStop());
            QCOMPARE(fechar->KeyType(), bkNone);
            QVERIFY(fechar->Picture().isNull());

            // The points are in dialog coordinates while geometry() is relative to the parent,
            // hence the 11 and 16 added to each. The last point is 30 right of and 20 below the
            // corner of edtPainel (163, 105), inside its 65 x 25 area and near the lower edge.
            const QImage shot = d->grab().toImage();
            QCOMPARE(shot.pixelColor(3, 3), QColor(0x08, 0x50, 0x82));
            QCOMPARE(shot.pixelColor(11 + 3, 16 + 3), QColor(0x07, 0x31, 0x4A));
            QCOMPARE(shot.pixelColor(11 + 163 + 30, 16 + 105 + 20), QColor(0x53, 0x53, 0x53));

            // prefill: 0 leaves the box empty, 7 is shown; the first box has the focus
            QCOMPARE(edit(d, "edtPainel")->text(), QString());
            QCOMPARE(edit(d, "edtTerminalTRP")->text(), QStringLiteral("7"));
            QTRY_COMPARE(focused(), QStringLiteral("edtPainel"));
        });
        // ExibirForm has returned, so its window must be destroyed and not merely hidden.
        QCOMPARE(janelaViva<TfrmConfigTerminal>(), nullptr);
    }

    // What typing and pasting leave in the first box.
    void typing_data()
    {
        // `prefill` is the panel number the dialog opens with, `text` what the first box holds
        // after the steps. Typed keys are filtered to digits and the box takes two characters; the
        // rows show where prefill and paste depart from that.
        QTest::addColumn<int>("prefill");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("text");
        QTest::newRow("digits") << 0 << QStringList { "type:05" } << "05";
        QTest::newRow("letters refused") << 0 << QStringList { "type:a1b" } << "1";
        QTest::newRow("minus, separators, blank refused")
            << 0 << QStringList { "type:-,. 4" } << "4";
        QTest::newRow("third digit refused") << 0 << QStringList { "type:123" } << "12";
        QTest::newRow("backspace works")
            << 0 << QStringList { "type:12", "Backspace", "type:3" } << "13";
        // The prefilled 42 is selected when the box gets the focus, so the 7 replaces it. Without
        // the selection the box would be full and the 7 refused.
        QTest::newRow("focus selects: typing replaces prefill")
            << 42 << QStringList { "type:7" } << "7";
        QTest::newRow("prefilled long value shown whole") << 123 << QStringList {} << "123";
        // End drops the selection first; otherwise the 4 would replace 123 instead of meeting the
        // length limit.
        QTest::newRow("typing into a long value refused")
            << 123 << QStringList { "End", "type:4" } << "123";
        // Pasting skips the digit filter but not the length limit: "-5" gets in whole, "123" is
        // cut to "12", and after a typed 9 only the 3 of "34" still fits.
        QTest::newRow("pasted text unfiltered") << 0 << QStringList { "paste:-5" } << "-5";
        QTest::newRow("pasted text capped") << 0 << QStringList { "paste:123" } << "12";
        QTest::newRow("paste fills what is left")
            << 0 << QStringList { "type:9", "paste:34" } << "93";
        QTest::newRow("Ctrl+V is a discarded character") << 0 << QStringList { "Ctrl+V" } << "";
    }
    void typing()
    {
        QFETCH(int, prefill);
        QFETCH(QStringList, steps);
        QFETCH(QString, text);
        // Gives Ctrl+V something to paste: if the key worked, its row would show 88 instead of an
        // empty box. Rows with a "paste:" step replace this text.
        QGuiApplication::clipboard()->setText(QStringLiteral("88"));
        int16_t painel = static_cast<int16_t>(prefill), terminal = 0;
        QString seen;
        // No row saves or closes, so the driver ends the dialog with -1. That must count as not
        // saved and leave the caller's number alone, whatever was typed.
        const bool saved = exibir(
            painel, terminal, steps, [&](QDialog* d) { seen = edit(d, "edtPainel")->text(); });
        QCOMPARE(seen, text);
        QVERIFY(!saved);
        QCOMPARE(painel, static_cast<int16_t>(prefill));
    }

    // The box's context menu pastes under the same limit as Shift+Insert.
    void contextMenuPasteCapped()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("4567"));
        int16_t painel = 0, terminal = 0;
        QString seen;
        bool pasteFound = false;
        exibir(painel, terminal, {}, [&](QDialog* d) {
            QLineEdit* e = edit(d, "edtPainel");
            // The event goes straight to the box, with the keyboard as its reason, and no mouse is
            // involved. The menu then appears as the active popup, which is polled for.
            QContextMenuEvent ev(
                QContextMenuEvent::Keyboard, QPoint(5, 5), e->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(e, &ev);
            QMenu* menu = nullptr;
            QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
            // The entry is found by the start of its text in Qt's own translation, since Qt may
            // append the shortcut to it.
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QLineEdit::tr("&Paste"))) {
                    pasteFound = true;
                    a->trigger();
                }
            // Closed by hand so that the popup does not stay above the dialog when the driver ends
            // it.
            menu->close();
            seen = e->text();
        });
        // Shows that the menu had a paste entry at all. The result is then the first two
        // characters of "4567", the same cut that Shift+Insert gets.
        QVERIFY(pasteFound);
        QCOMPARE(seen, QStringLiteral("45"));
    }

    // Enter and Esc move between the boxes and never save or close.
    void enterAndEscMoveFocus_data()
    {
        // With two boxes, Enter goes forward and Esc backward, both wrapping around; the focus
        // starts in the first box.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Enter to the second box") << QStringList { "Return" } << "edtTerminalTRP";
        QTest::newRow("Enter wraps to the first")
            << QStringList { "Return", "Return" } << "edtPainel";
        QTest::newRow("Esc wraps back to the second")
            << QStringList { "Escape" } << "edtTerminalTRP";
        QTest::newRow("Esc back to the first") << QStringList { "Tab", "Escape" } << "edtPainel";
        QTest::newRow("Shift+Esc does not move") << QStringList { "Shift+Escape" } << "edtPainel";
    }
    void enterAndEscMoveFocus()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, focus);
        int16_t painel = 3, terminal = 4;
        bool open = false;
        QString now;
        // The leading "type:5" replaces the prefilled 3, so the box differs from the caller's
        // number while the keys are tried. A key that saved would leave a file behind.
        exibir(painel, terminal, QStringList { "type:5" } + steps, [&](QDialog* d) {
            open = d->isVisible();
            now = focused();
        });
        QVERIFY(open);
        QCOMPARE(now, focus);
        // No file means that nothing was saved; no box means that no save was tried and refused
        // either.
        QCOMPARE(readAll(m_ini), QByteArray("<missing>"));
        QVERIFY(m_boxes.isEmpty());
    }

    // Save attempts: which message (none when saved), where the focus goes, what is written.
    void save_data()
    {
        // `message` selects the outcome: empty for saved, "-" for a key that does nothing,
        // otherwise the exact text of the refusal. `painel` and `terminal` are the numbers saved,
        // or for a refusal the numbers read from the boxes; the "-" rows do not use them.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("painel");
        QTest::addColumn<int>("terminal");
        const QString painelInvalido = QStringLiteral("Número do Painel de Senha inválido.");
        const QString terminalInvalido = QStringLiteral("Número do Terminal inválido.");
        QTest::newRow("05 saved as 5, F5") << QStringList { "type:05", "Tab", "type:7", "F5" } << ""
                                           << "" << 5 << 7;
        QTest::newRow("Alt+S") << QStringList { "type:12", "Tab", "type:34", "Alt+S" } << ""
                               << "" << 12 << 34;
        QTest::newRow("click Salvar")
            << QStringList { "type:1", "Tab", "type:2", "click:btSalvar" } << ""
            << "" << 1 << 2;
        QTest::newRow("00 refused") << QStringList { "type:00", "Tab", "type:7", "F5" }
                                    << painelInvalido << "edtPainel" << 0 << 7;
        QTest::newRow("empty panel refused")
            << QStringList { "Tab", "type:7", "F5" } << painelInvalido << "edtPainel" << 0 << 7;
        QTest::newRow("pasted -5 refused") << QStringList { "paste:-5", "Tab", "type:7", "F5" }
                                           << painelInvalido << "edtPainel" << -5 << 7;
        QTest::newRow("terminal 0 refused") << QStringList { "type:5", "Tab", "type:0", "F5" }
                                            << terminalInvalido << "edtTerminalTRP" << 5 << 0;
        // Both boxes are empty and read as 0, yet a single message is expected: the check stops at
        // the panel.
        QTest::newRow("both invalid: panel first")
            << QStringList { "F5" } << painelInvalido << "edtPainel" << 0 << 0;
        QTest::newRow("Shift+F5 does nothing")
            << QStringList { "type:5", "Tab", "type:7", "Shift+F5" } << "-"
            << "" << 0 << 0;
        QTest::newRow("Ctrl+F5 does nothing")
            << QStringList { "type:5", "Tab", "type:7", "Ctrl+F5" } << "-"
            << "" << 0 << 0;
        QTest::newRow("Alt+F5 does nothing")
            << QStringList { "type:5", "Tab", "type:7", "Alt+F5" } << "-"
            << "" << 0 << 0;
    }
    void save()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(int, painel);
        QFETCH(int, terminal);
        int16_t p = 0, t = 0;
        bool openAfter = false;
        QString focusAfter;
        QString selectedAfter;
        // Start at -1, which no row expects, so a failed cast to the form cannot pass for a number
        // that was read.
        int16_t painelLido = -1, terminalLido = -1;
        const bool saved = exibir(p, t, steps, [&](QDialog* d) {
            openAfter = d->isVisible();
            if (auto* form = qobject_cast<TfrmConfigTerminal*>(d)) {
                painelLido = form->painelLido();
                terminalLido = form->terminalLido();
            }
            focusAfter = focused();
            if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
                selectedAfter = e->selectedText();
        });
        // Saved: no box, the caller's numbers updated, and the file holding the same values.
        if (message.isEmpty()) {
            QVERIFY(saved);
            QVERIFY(m_boxes.isEmpty());
            QCOMPARE(p, static_cast<int16_t>(painel));
            QCOMPARE(t, static_cast<int16_t>(terminal));
            const QByteArray ini = readAll(m_ini);
            QVERIFY2(ini.contains("[Configuracoes]"), ini.constData());
            // The line end belongs to the search so that "Painel=5" is not found in "Painel=57".
            // Either kind of line end is accepted.
            QVERIFY2(ini.contains("Painel=" + QByteArray::number(painel) + "\r\n")
                    || ini.contains("Painel=" + QByteArray::number(painel) + "\n"),
                ini.constData());
            QVERIFY2(ini.contains("Terminal=" + QByteArray::number(terminal)), ini.constData());
            return;
        }
        // Both the refused and the ignored attempts leave the dialog open, the caller's zeros as
        // they were and no file on disk.
        QVERIFY(!saved);
        QVERIFY(openAfter);
        QCOMPARE(p, int16_t(0));
        QCOMPARE(t, int16_t(0));
        QCOMPARE(readAll(m_ini), QByteArray("<missing>"));
        if (message == QLatin1String("-")) {
            QVERIFY(m_boxes.isEmpty());
            return;
        }
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].kind, Boxes::Kind::Mensagem);
        QCOMPARE(m_boxes[0].title, QStringLiteral("ATENÇÃO"));
        QCOMPARE(m_boxes[0].text, message);
        QVERIFY(m_boxes[0].expandido);
        QCOMPARE(focusAfter, focus);
        QCOMPARE(painelLido, static_cast<int16_t>(painel));
        QCOMPARE(terminalLido, static_cast<int16_t>(terminal));
        // The refused box should have its text selected for retyping. Rows with a 0 are exempt, as
        // an empty box has nothing to select, so the pasted -5 with terminal 7 is the row that
        // really demands a selection.
        QVERIFY(!selectedAfter.isEmpty() || painel == 0 || terminal == 0);
    }

    // Leaving without saving changes neither the file nor the caller's numbers.
    void closeWithoutSaving_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("F7") << "F7";
        QTest::newRow("Alt+F") << "Alt+F";
        QTest::newRow("click Fechar") << "click:btFechar";
        QTest::newRow("Alt+F4") << "Alt+F4";
        QTest::newRow("window closed") << "close";
    }
    void closeWithoutSaving()
    {
        QFETCH(QString, step);
        const QByteArray before("[Configuracoes]\r\nPainel=0\r\n");
        {
            // The inner scope closes the file, and so writes it out, before the dialog opens.
            QFile f(m_ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        int16_t p = 0, t = 9;
        bool closed = false;
        // Valid numbers are typed first, so the dialog had something it could have saved. The last
        // step closes it, the driver finds it hidden and does not call done(-1), and the result is
        // the dialog's own.
        const bool saved = exibir(p, t, { "type:5", "Tab", "type:7", step },
            [&](QDialog* d) { closed = !d->isVisible(); });
        QVERIFY(closed);
        QVERIFY(!saved);
        QCOMPARE(p, int16_t(0));
        QCOMPARE(t, int16_t(9));
        QCOMPARE(readAll(m_ini), before);
        QVERIFY(m_boxes.isEmpty());
    }

    // With two boxes, three presses wrap around more than once, and the dialog must still be open.
    void escNeverCloses()
    {
        int16_t p = 1, t = 1;
        bool open = false;
        exibir(p, t, { "Escape", "Escape", "Escape" }, [&](QDialog* d) { open = d->isVisible(); });
        QVERIFY(open);
    }

    // Starts from a file with a foreign section and an extra key in its own section; the save may
    // change only the two numbers.
    void longPrefillWrittenBackAndOtherSectionsKept()
    {
        {
            QFile f(m_ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Outra]\r\nChave=valor\r\n[Configuracoes]\r\nPainel=0\r\nExtra=x\r\n");
        }
        // 123 is longer than the box lets anyone type. Tab leaves it untouched, so it must be
        // written back whole, not cut to 12. Terminal 0 gives an empty box that takes the 8.
        int16_t p = 123, t = 0;
        QVERIFY(exibir(p, t, { "Tab", "type:8", "F5" }));
        QCOMPARE(p, int16_t(123));
        QCOMPARE(t, int16_t(8));
        const QByteArray ini = readAll(m_ini);
        QVERIFY2(ini.contains("[Outra]") && ini.contains("Chave=valor") && ini.contains("Extra=x"),
            ini.constData());
        QVERIFY2(ini.contains("Painel=123") && ini.contains("Terminal=8"), ini.constData());
        // The old entry must be replaced: a second Painel line added beside it would pass the
        // checks above.
        QVERIFY(!ini.contains("Painel=0"));
    }

    void createsTheFolder()
    {
        // The test does not create this subfolder, so the save succeeds only if it makes the
        // folder before writing.
        m_ini = m_dir.filePath(QStringLiteral("PDVZabrel/VornPainelSenha.Ini"));
        int16_t p = 0, t = 0;
        QVERIFY(exibir(p, t, { "type:2", "Tab", "type:3", "F5" }));
        QVERIFY(readAll(m_ini).contains("Terminal=3"));
    }

    // A save that fails goes to the error report; the dialog stays open with its values.
    void saveErrorReportedAndDialogStays()
    {
        // A plain file stands where the path needs a folder, so creating "sub" below it fails
        // whatever rights the process has.
        const QString blocker = m_dir.filePath(QStringLiteral("arquivo"));
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        m_ini = blocker + QStringLiteral("/sub/VornPainelSenha.Ini");
        int16_t p = 0, t = 0;
        bool open = false;
        QString kept;
        const bool saved = exibir(p, t, { "type:2", "Tab", "type:3", "F5" }, [&](QDialog* d) {
            open = d->isVisible();
            kept = edit(d, "edtPainel")->text();
        });
        QVERIFY(open);
        QVERIFY(!saved);
        QCOMPARE(kept, QStringLiteral("2"));
        QCOMPARE(p, int16_t(0));
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].kind, Boxes::Kind::Error);
        QVERIFY2(m_boxes[0].text.startsWith(
                     QStringLiteral("Não foi possível criar o seguinte diretório: \r")),
            qPrintable(m_boxes[0].text));
    }

    // The save meets a fault on disk: one error box naming the file, the dialog stays
    // open, an old file keeps its content and no temporary file is left in the folder.
    void saveFaultsOnDisk_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("folder read-only (immutable, binds root too)") << "immutable";
        QTest::newRow("file size limit reached half way") << "size limit";
        QTest::newRow("settings file is a folder") << "folder";
        QTest::newRow("dangling symlink") << "dangling";
        QTest::newRow("unreadable: symlink loop") << "loop";
    }
    void saveFaultsOnDisk()
    {
        QFETCH(QString, fault);
        // A folder for each row, so that what one fault leaves behind cannot disturb the next or
        // the shared m_dir.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        m_ini = dir.filePath(QStringLiteral("VornPainelSenha.Ini"));
        // an old file larger than the size limit below, so the new one fails part way
        const QByteArray old = "[Configuracoes]\r\nPainel=7\r\nTerminal=8\r\n[Outra]\r\nNotas="
            + QByteArray(3000, 'n') + "\r\n";
        if (fault == "folder") {
            QVERIFY(QDir().mkdir(m_ini));
        } else if (fault == "dangling") {
            // its target's folder exists: following the link would create a file there
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("alvo.ini")), m_ini));
        } else if (fault == "loop") {
            // A link to itself: it can never be resolved, so opening it fails for reading and for
            // writing.
            QVERIFY(QFile::link(m_ini, m_ini));
        } else {
            QFile f(m_ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // The names in the folder before the save, compared again at the end. Hidden and System
        // are needed to list dot files and broken links as well, or a leftover temporary file
        // could go unseen.
        const QStringList before
            = QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        // Held outside the dialog's callback so that each fault can be ended at a chosen point.
        // The folder is made immutable only now, after the settings file has been put into it.
        std::unique_ptr<DiskFaults::ImmutableFolder> immutable;
        std::unique_ptr<DiskFaults::FileSizeLimit> limit;
        if (fault == "immutable") {
            immutable = std::make_unique<DiskFaults::ImmutableFolder>(dir.path());
            if (!immutable->ok())
                QSKIP("this file system or process cannot make a folder immutable");
        }
        int16_t p = 0, t = 0;
        bool open = false;
        // F5 is left out of the steps and pressed in the callback, so the 1024 byte limit covers
        // the save alone. The file to be written keeps the 3000 byte note and therefore hits the
        // limit part way.
        const bool saved = exibir(p, t, { "type:2", "Tab", "type:3" }, [&](QDialog* d) {
            if (fault == "size limit")
                limit = std::make_unique<DiskFaults::FileSizeLimit>(1024);
            type(d, QStringLiteral("F5"));
            limit.reset();
            open = d->isVisible();
        });
        // Released before the checks, since a failing one leaves the function at once, and before
        // `dir` has to delete its contents.
        immutable.reset();

        QVERIFY(open);
        QVERIFY(!saved);
        QCOMPARE(p, int16_t(0));
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].kind, Boxes::Kind::Error);
        // the error report closes the sentence
        QCOMPARE(m_boxes[0].text,
            QStringLiteral("Não foi possível gravar o arquivo: \r") + m_ini + u'.');
        // The same list proves two things: no temporary file was left, and for the dangling link
        // its target alvo.ini was not created.
        QCOMPARE(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            before);
        // exists() follows a link while isSymLink() looks at the link itself. Both broken links
        // must therefore still be links with nothing behind them, not replaced by a regular file.
        const QFileInfo left(m_ini);
        if (fault == "folder")
            QVERIFY(left.isDir());
        else if (fault == "dangling" || fault == "loop")
            QVERIFY(left.isSymLink() && !left.exists());
        else
            QCOMPARE(readAll(m_ini), old);
    }

    void emptyPathRefusedWithoutDialog_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks and controls") << " \t \r\n";
    }
    // Calls ExibirForm directly: the driver behind exibir() would wait up to five seconds for a
    // window that must not appear.
    void emptyPathRefusedWithoutDialog()
    {
        QFETCH(QString, path);
        m_ini = path;
        bool shown = false;
        // Only fires early if a modal loop starts. It then notes the unwanted dialog and ends it,
        // so a wrong result fails the test instead of hanging it.
        QTimer::singleShot(0, [&] {
            if (QApplication::activeModalWidget()) {
                shown = true;
                static_cast<QDialog*>(QApplication::activeModalWidget())->done(-1);
            }
        });
        int16_t p = 4, t = 5;
        QVERIFY(!TfrmConfigTerminal::ExibirForm(m_ini, p, t));
        QVERIFY(!shown);
        QCOMPARE(p, int16_t(4));
        QCOMPARE(t, int16_t(5));
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes[0].kind, Boxes::Kind::Mensagem);
        QCOMPARE(m_boxes[0].title, QStringLiteral("ATENÇÃO"));
        QCOMPARE(m_boxes[0].text,
            QStringLiteral("Nome de arquivo inválido para o arquivo de configuração de TRP."));
        QVERIFY(!m_boxes[0].expandido);
        QCOMPARE(janelaViva<TfrmConfigTerminal>(), nullptr);
        // Lets the pending timer run now, while `shown`, which it captures by reference, still
        // exists.
        QTest::qWait(0);
    }

    // The folder keeps its final separator. Both slash kinds count and the last one of either kind
    // is the cut: "C:/x\y/z.ini" gives "C:/x\y/". A bare file name gives an empty folder.
    void folderPart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::newRow("windows") << "C:\\PDVZabrel\\VornPainelSenha.Ini"
                                 << "C:\\PDVZabrel\\";
        QTest::newRow("posix") << "/tmp/a/b.ini"
                               << "/tmp/a/";
        QTest::newRow("mixed, last wins") << "C:/x\\y/z.ini"
                                          << "C:/x\\y/";
        QTest::newRow("no folder") << "VornPainelSenha.Ini"
                                   << "";
    }
    // Answered through the context, without a window: the typed numbers go through
    // the same checks and the same save as typed ones.
    void answeredWithoutWindow_data()
    {
        // `message` is only a part of the expected box text and is compared without regard to
        // case; empty means that no box may appear.
        QTest::addColumn<Resposta>("resposta");
        QTest::addColumn<QString>("painel");
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << Resposta::Confirmar << "12"
                               << "3" << true << QString();
        QTest::newRow("closed") << Resposta::Recusar << "12"
                                << "3" << false << QString();
        QTest::newRow("panel 0 refused") << Resposta::Confirmar << "0"
                                         << "3" << false << "painel";
    }
    void answeredWithoutWindow()
    {
        QFETCH(Resposta, resposta);
        QFETCH(QString, painel);
        QFETCH(QString, terminal);
        QFETCH(bool, saved);
        QFETCH(QString, message);
        QList<Boxes::Event> pedidos;
        // Replaces the handler from init(). The dialog's own request is now answered too, with the
        // row's numbers, so no window opens; other boxes still go to m_boxes.
        ContextoAtual().respostaCaixa = [&](const Boxes::Event& e) -> std::optional<Boxes::Answer> {
            if (e.kind != Boxes::Kind::ConfigTerminal) {
                m_boxes << e;
                return RespostaDaCaixa(Resposta::Confirmar);
            }
            pedidos << e;
            return RespostaDaCaixa(resposta, painel, terminal);
        };
        int16_t p = 4, t = 0;
        QCOMPARE(TfrmConfigTerminal::ExibirForm(m_ini, p, t), saved);
        QCOMPARE(pedidos.size(), 1);
        // The request carries the prefill by the same rule as the window: 4 is given as text, 0 as
        // an empty string.
        QCOMPARE(pedidos[0].painel, QStringLiteral("4")); // what the dialog opened with
        QCOMPARE(pedidos[0].terminal, QString());
        QCOMPARE(p, saved ? int16_t(12) : int16_t(4));
        QCOMPARE(t, saved ? int16_t(3) : int16_t(0));
        // When nothing was saved this is the "<missing>" marker, which contains neither entry, so
        // one comparison covers both outcomes.
        const QByteArray ini = readAll(m_ini);
        QCOMPARE(ini.contains("Painel=12") && ini.contains("Terminal=3"), saved);
        if (message.isEmpty()) {
            QVERIFY(m_boxes.isEmpty());
        } else {
            QCOMPARE(m_boxes.size(), 1);
            QCOMPARE(m_boxes[0].kind, Boxes::Kind::Mensagem);
            QVERIFY(m_boxes[0].text.contains(message, Qt::CaseInsensitive));
        }
        QCOMPARE(janelaViva<TfrmConfigTerminal>(), nullptr);
    }

    void folderPart()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QCOMPARE(ConfigTerminalRegras::PastaDoArquivo(path), folder);
    }

    // Text that is not wholly a number counts as 0, so "5a" is not read as 5. Larger numbers keep
    // their low 16 bits: 65537 is 65536 + 1 and gives 1, and 40000 has the sign bit set and gives
    // 40000 - 65536 = -25536.
    void numberRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("05") << "05" << 5;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("-5") << "-5" << -5;
        QTest::newRow("not a number") << "5a" << 0;
        QTest::newRow("low 16 bits") << "65537" << 1;
        QTest::newRow("sign bit") << "40000" << -25536;
    }
    void numberRead()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(ConfigTerminalRegras::LerNumero(text), static_cast<int16_t>(value));
    }
};

QTEST_MAIN(TestConfigTerminal)
#include "tst_configterminal.moc"
