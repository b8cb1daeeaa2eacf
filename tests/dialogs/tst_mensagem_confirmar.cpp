// The message and confirmation windows: layout, keys, results and the box interceptor.
#include "DialogDriver.h"
#include "common/Contexto.h"
#include "common/Environment.h"
#include "controls/ZabrelButtons.h"
#include "dialogs/untConfirmar.h"
#include "dialogs/untMensagem.h"
#include "gui/Boxes.h"
#include "support/CaixasGravadas.h"

#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <optional>

using namespace DialogDriver;

namespace
{
// Searches the whole tree under w by object name. A wrong name yields null plus a warning in the
// log, and most callers use the result unchecked, so the names in the tests have to match the
// windows' object names.
QWidget* child(QWidget* w, const char* name)
{
    QWidget* c = w->findChild<QWidget*>(QLatin1String(name));
    if (!c)
        qWarning("no control %s", name);
    return c;
}
// A missing control and one that is not a QLabel both end as a null cast, so the result is an
// empty text and the caller's comparison fails instead of the test crashing.
QString labelText(QWidget* w, const char* name)
{
    auto* l = qobject_cast<QLabel*>(child(w, name));
    return l ? l->text() : QString();
}
// Runs a step list: "click:<button>", "close" (the window system closes it), or a key.
void run(QDialog* d, const QStringList& steps)
{
    // Steps run in order, each on the window as the one before left it. "click:btnOK" loses its
    // six-character prefix and clicks the child named "btnOK"; a step that is neither a click nor
    // "close" goes to type() as a key name such as "Shift+Return".
    for (const QString& s : steps) {
        if (s.startsWith(QLatin1String("click:")))
            QTest::mouseClick(child(d, s.mid(6).toLatin1().constData()), Qt::LeftButton);
        else if (s == QLatin1String("close"))
            d->close();
        else
            type(d, s);
    }
}
// What the visible text label of the open window draws, in the window's own colours.
QImage textoDesenhado(QWidget* d)
{
    // The windows carry two text labels and show one of them, depending on expandido, so a hidden
    // lbMensagem means the text is in lbExpandido.
    auto* l = qobject_cast<QLabel*>(child(d, "lbMensagem"));
    if (l && !l->isVisible())
        l = qobject_cast<QLabel*>(child(d, "lbExpandido"));
    if (!l)
        return QImage();
    // The dialog is grabbed over the label's rectangle, not the label by itself, so that what the
    // parents paint behind the text is in the picture. mapTo is needed because the label's own
    // position is relative to its parent, not to the dialog.
    return d->grab(QRect(l->mapTo(d, QPoint(0, 0)), l->size())).toImage();
}
// Lines of white ink in a picture: runs of rows that hold a light pixel.
int linhasDeTinta(const QImage& img)
{
    // Counts the changes from an empty row to an inked one: rows empty, ink, ink, empty, ink give
    // 2. One empty row is enough to split a line, so the sample text needs tall letters; in
    // "Linha" the L and h bridge the gap under the dot of the i.
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < img.height(); ++y) {
        bool ink = false;
        // Stops at the first light pixel of the row. The threshold has to lie between background
        // and text: the panel colour that confirmarLayout reads, 07 31 4A, has a lightness of
        // about 40, far below 160.
        for (int x = 0; x < img.width() && !ink; ++x)
            ink = img.pixelColor(x, y).lightness() > 160;
        if (ink && !inLine)
            ++lines;
        inLine = ink;
    }
    return lines;
}
// Opens the message (with its button) or confirmation window with sTexto and returns
// what its text label draws.
QImage desenhar(bool confirmar, bool expandido, const QString& sTexto)
{
    // Filled from inside the modal loop. The callback has to be registered before the window
    // opens, because Confirmar and Mensagem do not return until the window is closed.
    QImage shot;
    whenModal([&](QDialog* d) {
        shot = textoDesenhado(d);
        // Ends the modal loop; without it the call below would keep waiting. The answer itself is
        // of no interest here.
        d->done(int(Resposta::Cancelar));
    });
    if (confirmar)
        Confirmar(sTexto, expandido);
    else
        Mensagem(QStringLiteral("ATENÇÃO"), sTexto, expandido, true, true);
    return shot;
}
} // namespace

// Tests of the two windows through their public calls, Confirmar and Mensagem. A test either
// registers a whenModal callback that works the real window while the call blocks, or installs
// respostaCaixa, which answers in place of a window. A check that fails inside a callback leaves
// just the callback, so results are carried out in locals and compared after the call returns.
class TestMensagemConfirmar : public QObject
{
    Q_OBJECT
    // Whatever a test changes in the context goes back when it ends.
    std::optional<ContextoInstalado> m_contexto { std::in_place };
private slots:
    void initTestCase()
    {
        // A fixed screen size makes the centred positions in the layout tests the same on any
        // machine. It is set once and stays for the whole class, since cleanup leaves it alone.
        ContextoAtual().tamanhoTela = ([] { return QSize(1366, 768); });
    }
    void cleanup()
    {
        // The installed lambdas capture locals of the test by reference, and those are gone once
        // the test returns. They are removed before the Mensagem call below, so that call cannot
        // reach them.
        ContextoAtual().respostaCaixa = nullptr;
        ContextoAtual().agora = nullptr;
        // Takes down a window without button that a test left open when it failed halfway, so the
        // next test starts with none.
        Mensagem(QString(), QString(), false, false, false);
    }

    // The expectations assume that the focus starts on Confirmar and that there are two stops: one
    // Tab lands on Cancelar, two come back to Confirmar. Each list has to end with a step that
    // closes the window, or the modal call would go on waiting.
    void confirmarAnswers_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("expected");
        QTest::newRow("click Confirmar") << QStringList { "click:btnOK" } << true;
        QTest::newRow("click Cancelar") << QStringList { "click:btnCancelar" } << false;
        QTest::newRow("Enter on Confirmar") << QStringList { "Return" } << true;
        QTest::newRow("keypad Enter on Confirmar") << QStringList { "Enter" } << true;
        // Plain Enter presses the button that has the focus, so after one Tab it answers no.
        QTest::newRow("Enter on Cancelar") << QStringList { "Tab", "Return" } << false;
        // With Shift or Ctrl held, Enter confirms even while Cancelar has the focus; this row and
        // the next differ from the plain one just in the modifier.
        QTest::newRow("Shift+Enter on Cancelar") << QStringList { "Tab", "Shift+Return" } << true;
        QTest::newRow("Ctrl+Enter on Cancelar") << QStringList { "Tab", "Ctrl+Return" } << true;
        QTest::newRow("Shift+Enter on Confirmar") << QStringList { "Shift+Return" } << true;
        QTest::newRow("space on Confirmar") << QStringList { "Space" } << true;
        QTest::newRow("space on Cancelar") << QStringList { "Tab", "Space" } << false;
        // Esc refuses wherever the focus is, hence one row for each button.
        QTest::newRow("Esc on Confirmar") << QStringList { "Escape" } << false;
        QTest::newRow("Esc on Cancelar") << QStringList { "Tab", "Escape" } << false;
        QTest::newRow("Alt+F4") << QStringList { "Alt+F4" } << false;
        QTest::newRow("window closed") << QStringList { "close" } << false;
        QTest::newRow("Tab twice wraps to Confirmar")
            << QStringList { "Tab", "Tab", "Return" } << true;
        QTest::newRow("Shift+Tab wraps to Cancelar")
            << QStringList { "Shift+Tab", "Return" } << false;
        // The arrows walk the same ring as Tab: Right and Down go forward, Left goes back, and Up
        // from the first button wraps to the last.
        QTest::newRow("right arrow to Cancelar") << QStringList { "Right", "Return" } << false;
        QTest::newRow("down arrow to Cancelar") << QStringList { "Down", "Return" } << false;
        QTest::newRow("right then left back") << QStringList { "Right", "Left", "Return" } << true;
        QTest::newRow("up arrow wraps to Cancelar") << QStringList { "Up", "Return" } << false;
        // A and F5 must leave the window open and the answer undecided; the final Escape then
        // closes it with no.
        QTest::newRow("letters do nothing, then Esc")
            << QStringList { "A", "F5", "Escape" } << false;
    }
    void confirmarAnswers()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, expected);
        bool stillOpen = false;
        whenModal([&](QDialog* d) {
            QCOMPARE(d, static_cast<QDialog*>(janelaViva<TfrmConfirmar>()));
            // Focus arrives some time after the window is shown, so this polls for it. Keys sent
            // earlier would make the focus-dependent rows unreliable.
            QTRY_VERIFY(child(d, "btnOK")->hasFocus());
            run(d, steps);
            stillOpen = d->isVisible();
        });
        // Blocks until the steps have closed the window; the callback runs inside this call.
        const bool answer = Confirmar(QStringLiteral("Deseja realmente fechar?"), true);
        QVERIFY(!stillOpen);
        QCOMPARE(answer, expected);
        // The window object must be gone by the time the answer is returned, not merely hidden.
        QCOMPARE(janelaViva<TfrmConfirmar>(), nullptr);
    }

    void confirmarLayout_data()
    {
        QTest::addColumn<bool>("expandido");
        QTest::newRow("normal") << false;
        QTest::newRow("expandido") << true;
    }
    void confirmarLayout()
    {
        QFETCH(bool, expandido);
        whenModal([&](QDialog* d) {
            QCOMPARE(d->size(), QSize(558, 239));
            // Centred with integer division: (1366 - 558) / 2 = 404 and (768 - 239) / 2 = 264, the
            // half pixel being dropped.
            QCOMPARE(d->pos(), QPoint((1366 - 558) / 2, (768 - 239) / 2));
            QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
            QCOMPARE(labelText(d, "lblTitulo"), QStringLiteral("Atenção"));
            QCOMPARE(child(d, "lbExpandido")->isVisible(), expandido);
            QCOMPARE(child(d, "lbMensagem")->isVisible(), !expandido);
            QCOMPARE(labelText(d, expandido ? "lbExpandido" : "lbMensagem"),
                QStringLiteral("Pergunta?"));
            QCOMPARE(child(d, "btnOK")->geometry(), QRect(94, 8, 165, 48));
            // The first button ends at 94 + 165 = 259, which leaves eight pixels before this one.
            QCOMPARE(child(d, "btnCancelar")->geometry(), QRect(267, 8, 165, 48));
            auto* ok = qobject_cast<ZabrelBtnbar*>(child(d, "btnOK"));
            QVERIFY(ok);
            QCOMPARE(ok->Caption(), QStringLiteral("Confirmar"));
            QCOMPARE(ok->Font().pixelSize(), 12);
            QCOMPARE(qobject_cast<ZabrelBtnbar*>(child(d, "btnCancelar"))->Caption(),
                QStringLiteral("Cancelar"));
            // window and panel colours as painted
            const QImage shot = d->grab().toImage();
            QCOMPARE(shot.pixelColor(3, 3), QColor(0x08, 0x50, 0x82));
            QCOMPARE(shot.pixelColor(12, 12), QColor(0x07, 0x31, 0x4A));
            // Sums the panel's offset, the button's offset in it and three pixels: x = 8 + 94 + 3
            // = 105, y = 161 + 8 + 3 = 172. That is just inside the button's corner, away from its
            // caption.
            QCOMPARE(shot.pixelColor(8 + 94 + 3, 161 + 8 + 3), QColor(0x33, 0x99, 0xFF));
            d->done(int(Resposta::Cancelar));
        });
        QVERIFY(!Confirmar(QStringLiteral("Pergunta?"), expandido));
    }

    void confirmarSemJanelaDonaForaDoWayland()
    {
        // Only a Wayland kiosk is told whose box it is: elsewhere the question asked
        // over an active window names none, as it always has.
        QWidget painel;
        painel.show();
        painel.activateWindow();
        // The case needs a window that is really active when the question opens; without one there
        // would be no owner to leave out.
        QVERIFY(QTest::qWaitForWindowActive(&painel));
        whenModal([&](QDialog* d) {
            // The native window exists by now, and it has to, since the next line reads its
            // transient parent.
            QVERIFY(d->windowHandle());
            QCOMPARE(d->windowHandle()->transientParent(), nullptr);
            d->done(int(Resposta::Cancelar));
        });
        QVERIFY(!Confirmar(QStringLiteral("Pergunta?"), true));
    }

    // Confirmar returns a bool, so the three possible answers fold into two: Confirmar is true,
    // Recusar and Cancelar are both false.
    void interceptorAnswersConfirmar_data()
    {
        QTest::addColumn<Resposta>("resposta");
        QTest::addColumn<bool>("expected");
        QTest::newRow("yes") << Resposta::Confirmar << true;
        QTest::newRow("no") << Resposta::Recusar << false;
        QTest::newRow("cancel") << Resposta::Cancelar << false;
    }
    void interceptorAnswersConfirmar()
    {
        QFETCH(Resposta, resposta);
        QFETCH(bool, expected);
        QList<Boxes::Event> seen;
        // Returning a filled optional settles the box, so nothing is opened and no whenModal
        // callback is needed. The event is kept to check what the box would have shown.
        ContextoAtual().respostaCaixa = ([&](const Boxes::Event& e) {
            seen << e;
            return std::optional(RespostaDaCaixa(resposta));
        });
        QCOMPARE(Confirmar(QStringLiteral("Fechar?"), true), expected);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].kind, Boxes::Kind::Confirmar);
        QCOMPARE(seen[0].title, QStringLiteral("Atenção"));
        QCOMPARE(seen[0].text, QStringLiteral("Fechar?"));
        QVERIFY(seen[0].expandido);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A question with a time limit, by the context's clock: unanswered that long it
    // closes as "Cancelar"; before, or without a limit, it waits for its answer.
    void confirmarTempoLimite_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("segundosPassados");
        QTest::addColumn<bool>("fechaSozinha");
        // The limit is inclusive: with 30 seconds allowed, 29 passed keeps the question open and
        // exactly 30 closes it.
        QTest::newRow("30 s, 29 s on: still asking") << 30 << 29 << false;
        QTest::newRow("30 s, 30 s on: closes as Cancelar") << 30 << 30 << true;
        QTest::newRow("30 s, an hour on: closes as Cancelar") << 30 << 3600 << true;
        // A limit of 0 means none, not one that has already run out.
        QTest::newRow("no limit, an hour on: still asking") << 0 << 3600 << false;
    }
    void confirmarTempoLimite()
    {
        QFETCH(int, limite);
        QFETCH(int, segundosPassados);
        QFETCH(bool, fechaSozinha);
        QDateTime agora(QDate(2026, 12, 17), QTime(12, 0));
        // The clock reads the local by reference, so time stands still until the callback moves
        // it. An hour can pass this way without the test waiting for it.
        ContextoAtual().agora = [&agora] { return agora; };
        bool abertaAntes = false;
        bool abertaDepois = false;
        whenModal([&](QDialog* d) {
            QTest::qWait(400); // the window looks at the clock a few times
            abertaAntes = d->isVisible();
            // Moved after the wait above, so the window has already seen the earlier time and
            // finds the whole jump on a later look.
            agora = agora.addSecs(segundosPassados);
            if (fechaSozinha) {
                // Closing is up to the window's own look at the clock, so it gets up to two real
                // seconds. No key is sent on this path; the window has to close unaided.
                QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 2000);
                return;
            }
            // Real time for the window to notice the new clock. Without it, a window that closes
            // too early could still look open here.
            QTest::qWait(600);
            abertaDepois = d->isVisible();
            type(d, QStringLiteral("Return")); // Confirmar
        });
        const bool resposta
            = Confirmar(QStringLiteral("Deseja fechar o painel de senha?"), true, limite);
        QVERIFY(abertaAntes);
        // Return on the focused Confirmar gives true, the timeout gives false, so the answer also
        // tells which of the two ended the question.
        QCOMPARE(resposta, !fechaSozinha);
        if (!fechaSozinha)
            QVERIFY(abertaDepois);
        QCOMPARE(janelaViva<TfrmConfirmar>(), nullptr);
    }

    // The interceptor learns the time limit too.
    void interceptorVeLimite()
    {
        QList<Boxes::Event> seen;
        ContextoAtual().respostaCaixa = ([&](const Boxes::Event& e) {
            seen << e;
            return std::optional(RespostaDaCaixa(Resposta::Cancelar));
        });
        // The first call passes the constant, which has to arrive as 30 seconds; the second leaves
        // the argument out and has to arrive as 0, no limit.
        QVERIFY(!Confirmar(QStringLiteral("Fechar?"), true, kSegundosConfirmacaoSemOperador));
        QVERIFY(!Confirmar(QStringLiteral("Fechar?"), true));
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].segundosLimite, 30);
        QCOMPARE(seen[1].segundosLimite, 0);
    }

    // Keys in the message window with its button: which close it.
    void mensagemKeys_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Esc") << "Escape" << true;
        QTest::newRow("Shift+Esc") << "Shift+Escape" << true;
        QTest::newRow("Alt+F4") << "Alt+F4" << true;
        QTest::newRow("window closed") << "close" << true;
        QTest::newRow("click OK") << "click:btnOK" << true;
        // Enter and space do not press the button here, unlike in the confirmation window;
        // mensagemComBotaoLayout checks that btnOK has no focus.
        QTest::newRow("Enter") << "Return" << false;
        QTest::newRow("space") << "Space" << false;
        QTest::newRow("Tab") << "Tab" << false;
        QTest::newRow("letter") << "C" << false;
    }
    void mensagemKeys()
    {
        QFETCH(QString, step);
        QFETCH(bool, closes);
        bool closed = false;
        int calls = 0;
        whenModal([&](QDialog* d) {
            QCOMPARE(d, static_cast<QDialog*>(janelaViva<TfrmMensagem>()));
            run(d, { step });
            // Read before the fallback click below, so that click cannot pass for the effect of
            // the key.
            closed = !d->isVisible();
            // Rows whose key does nothing still have to end the modal loop, or Mensagem would not
            // return.
            if (!closed)
                QTest::mouseClick(child(d, "btnOK"), Qt::LeftButton);
            ++calls;
        });
        Mensagem(QStringLiteral("ATENÇÃO"), QStringLiteral("Texto"), false, true, true);
        // The counter is raised last in the callback, so 1 also shows that it ran to its end and
        // did not leave at a failed check.
        QCOMPARE(calls, 1);
        QCOMPARE(closed, closes);
        QCOMPARE(janelaViva<TfrmMensagem>(), nullptr);
    }

    void mensagemComBotaoLayout_data()
    {
        QTest::addColumn<bool>("expandido");
        QTest::newRow("normal") << false;
        QTest::newRow("expandido") << true;
    }
    void mensagemComBotaoLayout()
    {
        QFETCH(bool, expandido);
        // Turns null by itself when the dialog is deleted, which is how the last check can ask
        // about a window that no longer exists.
        QPointer<QDialog> shown;
        whenModal([&](QDialog* d) {
            shown = d;
            QCOMPARE(d->size(), QSize(558, 235));
            QCOMPARE(d->pos(), QPoint((1366 - 558) / 2, (768 - 235) / 2));
            QCOMPARE(labelText(d, "lblTitulo"), QStringLiteral("  ATENÇÃO"));
            QCOMPARE(child(d, "lblTitulo")->x(), 228);
            // the title label grows with its text, measured in its own font
            QCOMPARE(child(d, "lblTitulo")->size(), child(d, "lblTitulo")->sizeHint());
            QCOMPARE(child(d, "lblTitulo")->font().pixelSize(), 21);
            QCOMPARE(child(d, "lbExpandido")->isVisible(), expandido);
            QCOMPARE(child(d, "lbMensagem")->isVisible(), !expandido);
            QCOMPARE(labelText(d, expandido ? "lbExpandido" : "lbMensagem"),
                QStringLiteral("Linha 1\nLinha 2"));
            // one pixel less than laid out: the button strip moves up, the text panel shrinks
            QCOMPARE(child(d, "pnlBgBotoes")->geometry(), QRect(8, 160, 542, 64));
            // The text panel ends at 44 + 113 = 157, three pixels above the button strip at 160;
            // the strip ends at 224, eleven above the window's lower edge.
            QCOMPARE(child(d, "pnlBgMensagem")->geometry(), QRect(8, 44, 542, 113));
            QVERIFY(child(d, "btnOK")->isVisible());
            QCOMPARE(child(d, "btnOK")->geometry(), QRect(196, 8, 165, 48));
            QCOMPARE(child(d, "btnOK")->font().pixelSize(), 16);
            QCOMPARE(child(d, "lbMensagem")->font().pixelSize(), 19);
            QCOMPARE(child(d, "lbExpandido")->font().pixelSize(), 27);
            QVERIFY(!child(d, "btnOK")->hasFocus());
            type(d, "Escape");
        });
        Mensagem(
            QStringLiteral("ATENÇÃO"), QStringLiteral("Linha 1\nLinha 2"), expandido, true, true);
        QVERIFY(!shown); // destroyed when the call returns
    }

    void mensagemSemBotao()
    {
        // Without a button the call does not block: it shows the window and returns, so the test
        // works on it directly and not through whenModal.
        Mensagem(QStringLiteral("Aguarde"), QStringLiteral("Conectando..."), false, false, true);
        QPointer<TfrmMensagem> f = janelaViva<TfrmMensagem>();
        QVERIFY(f);
        QVERIFY(f->isVisible());
        QVERIFY(!f->isModal());
        QCOMPARE(f->size(), QSize(558, 185));
        QVERIFY(child(f, "btnOK")->isHidden());
        // Everything is 50 pixels shorter than with the button: the window 185 against 235, the
        // strip at 110 against 160, the text panel 63 high against 113.
        QCOMPARE(child(f, "pnlBgBotoes")->geometry(), QRect(8, 110, 542, 64));
        QCOMPARE(child(f, "pnlBgMensagem")->geometry(), QRect(8, 44, 542, 63));
        QCOMPARE(labelText(f, "lblTitulo"), QStringLiteral("  Aguarde"));

        // every key is discarded, Alt+F4 included, and the window system cannot close it
        for (const char* k : { "Escape", "Return", "Space", "Alt+F4", "Tab" })
            type(f, QLatin1String(k));
        f->close();
        QVERIFY(f->isVisible());

        // a second call without button reuses the open window
        Mensagem(QStringLiteral("Outro"), QStringLiteral("Segundo"), true, false, true);
        QCOMPARE(janelaViva<TfrmMensagem>(), f.data());
        QVERIFY(f->isVisible());
        QCOMPARE(labelText(f, "lblTitulo"), QStringLiteral("  Outro"));
        QVERIFY(child(f, "lbExpandido")->isVisible());
        QVERIFY(!child(f, "lbMensagem")->isVisible());
        QCOMPARE(labelText(f, "lbExpandido"), QStringLiteral("Segundo"));

        // Apresentar false takes it down
        Mensagem(QString(), QString(), false, false, false);
        QCOMPARE(janelaViva<TfrmMensagem>(), nullptr);
        // The pointer clears when the object is destroyed, so the window is deleted within the
        // call and not at some later turn of the event loop.
        QVERIFY(!f);
        // and with nothing open it does nothing
        Mensagem(QString(), QString(), false, false, false);
        QCOMPARE(janelaViva<TfrmMensagem>(), nullptr);
    }

    // CR, LF and CR LF each start one new line in both windows, both text sizes.
    void lineBreaksStartNewLines_data()
    {
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<bool>("expandido");
        QTest::addColumn<QString>("quebra");
        // Two windows, two text sizes and three kinds of break give twelve rows, each named after
        // its combination.
        for (const bool confirmar : { false, true })
            for (const bool expandido : { false, true })
                for (const auto& [nome, quebra] : { std::pair { "CR", "\r" },
                         std::pair { "LF", "\n" }, std::pair { "CR LF", "\r\n" } })
                    QTest::addRow("%s %s %s", confirmar ? "Confirmar" : "Mensagem",
                        expandido ? "expandido" : "normal", nome)
                        << confirmar << expandido << QString::fromLatin1(quebra);
    }
    void lineBreaksStartNewLines()
    {
        QFETCH(bool, confirmar);
        QFETCH(bool, expandido);
        QFETCH(QString, quebra);
        const QImage shot = desenhar(confirmar, expandido, "Linha 1" + quebra + "Linha 2");
        QVERIFY(!shot.isNull());
        // Catches a break that was dropped, which would give one line. It cannot see a doubled
        // one, since an empty line has no ink; the picture comparison that follows covers that.
        QCOMPARE(linhasDeTinta(shot), 2);
        // the same picture as a single LF, so CR LF is one break and not an empty line
        QCOMPARE(shot, desenhar(confirmar, expandido, QStringLiteral("Linha 1\nLinha 2")));
        // the interceptor still sees the text as the caller gave it
        QList<Boxes::Event> seen;
        // Installed only after the pictures are taken, because desenhar needs a real window and an
        // interceptor would answer in its place.
        ContextoAtual().respostaCaixa = ([&](const Boxes::Event& e) {
            seen << e;
            return std::optional(RespostaDaCaixa(Resposta::Cancelar));
        });
        if (confirmar)
            Confirmar("a" + quebra + "b", expandido);
        else
            Mensagem(QStringLiteral("ATENÇÃO"), "a" + quebra + "b", expandido, true, true);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].text, "a" + quebra + "b");
    }

    // The terminal lock message breaks after "TERMINAL" instead of wrapping where the
    // width forces it.
    void lockMessageBreaksAfterTerminal()
    {
        const QString inicio = QStringLiteral("Painel de Senha JÁ CARREGADO NESTE TERMINAL ");
        const QString resto = QStringLiteral(
            "ou JÁ CARREGADO EM OUTRO COMPUTADOR com o mesmo número de TERMINAL (7).");
        // inicio already ends in a blank, so the three variants differ in one character alone: CR,
        // LF or another blank.
        const QImage shot = desenhar(false, false, inicio + '\r' + resto);
        QCOMPARE(shot, desenhar(false, false, inicio + '\n' + resto));
        // Without this, the comparison above would also hold if CR and LF were both drawn as plain
        // blanks.
        QVERIFY(shot != desenhar(false, false, inicio + ' ' + resto));
    }

    void interceptedMensagemShowsNoWindow()
    {
        QList<Boxes::Event> seen;
        ContextoAtual().respostaCaixa = ([&](const Boxes::Event& e) {
            seen << e;
            return std::optional(RespostaDaCaixa(Resposta::Confirmar));
        });
        Mensagem(
            QStringLiteral("ATENÇÃO"), QStringLiteral("Painel não cadastrado."), true, true, true);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].kind, Boxes::Kind::Mensagem);
        QCOMPARE(seen[0].title, QStringLiteral("ATENÇÃO"));
        QCOMPARE(seen[0].text, QStringLiteral("Painel não cadastrado."));
        QVERIFY(seen[0].expandido);
        // The event was delivered and the call returned, yet no window object was left behind, not
        // even a hidden one.
        QCOMPARE(janelaViva<TfrmMensagem>(), nullptr);
    }
};

// Builds a QApplication, which the widgets need, and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestMensagemConfirmar)
#include "tst_mensagem_confirmar.moc"
