/*
 * Asks a yes/no question and tells whether the answer was yes. Confirmar offers the question to
 * Boxes::intercept first and opens a window only when no answer comes back. Text and time limit
 * are set before exec, which blocks until the window ends. Enter, Escape and an expired limit work
 * by clicking a button, so they end the window the same way as the mouse.
 */
#include "dialogs/untConfirmar.h"

#include "common/Environment.h"
#include "common/untFuncoes.h"
#include "dialogs/Anchors.h"
#include "gui/Boxes.h"
#include "ui_TfrmConfirmar.h"

#include <QTimer>

namespace
{
// How often an open question with a time limit looks at the clock.
constexpr int kIntervaloLimiteMs = 250;
} // namespace

TfrmConfirmar::TfrmConfirmar(QWidget* parent)
    : ZabrelForm(parent)
    , m_ui(new Ui::TfrmConfirmar)
{
    m_ui->setupUi(this);
    Anchors::SetMessageFrame(m_ui.get());
    Anchors::Set(m_ui->btnCancelar, Qt::BottomEdge);
    connect(m_ui->btnOK, &QAbstractButton::clicked, this, &TfrmConfirmar::btnOKClick);
    connect(m_ui->btnCancelar, &QAbstractButton::clicked, this, &TfrmConfirmar::btnCancelarClick);
    m_ui->lblTitulo->ensurePolished();
    m_ui->lblTitulo->adjustSize();
    InstallKeyPreview();
    m_ui->btnOK->setFocus();
}

TfrmConfirmar::~TfrmConfirmar() = default;

void TfrmConfirmar::Preparar(const QString& sTexto, bool Expandido)
{
    m_ui->lbMensagem->setVisible(!Expandido);
    m_ui->lbExpandido->setVisible(Expandido);
    (Expandido ? m_ui->lbExpandido : m_ui->lbMensagem)->setText(QuebrasDeLinha(sTexto));
}

void TfrmConfirmar::LimitarTempo(int iSegundos)
{
    if (iSegundos <= 0) {
        if (m_tmrLimite)
            m_tmrLimite->stop();
        return;
    }
    // Widened before multiplying, so a large number of seconds cannot overflow int; 30 gives
    // 30000.
    m_msLimite = qint64(iSegundos) * 1000;
    m_limite = Env::now().addMSecs(m_msLimite);
    m_decorrido.start();
    if (!m_tmrLimite) {
        // Created once and owned by the window; a later call restarts the same timer against the
        // new limit.
        m_tmrLimite = new QTimer(this);
        m_tmrLimite->setInterval(kIntervaloLimiteMs);
        connect(m_tmrLimite, &QTimer::timeout, this, &TfrmConfirmar::VerificarLimite);
    }
    m_tmrLimite->start();
}

void TfrmConfirmar::VerificarLimite()
{
    // Either clock can end the wait: with a limit of 30 seconds and the context's clock set back
    // ten minutes, the elapsed 30000 ms still close the window, at the next 250 ms tick.
    if (Env::now() < m_limite && m_decorrido.elapsed() < m_msLimite)
        return;
    m_tmrLimite->stop();
    m_ui->btnCancelar->Click();
}

void TfrmConfirmar::btnOKClick()
{
    // Close comes first because closeEvent sets mrCancel; in the other order that could replace
    // the answer.
    Close();
    SetModalResult(ModalResult::mrYes);
}

void TfrmConfirmar::btnCancelarClick()
{
    Close();
    SetModalResult(ModalResult::mrNo);
}

void TfrmConfirmar::FormKeyDown(int& Key, Qt::KeyboardModifiers)
{
    // Plain Enter on a focused styled button does not get here, as the base's filter leaves it to
    // that button.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        m_ui->btnOK->Click();
    else if (Key == Qt::Key_Escape)
        m_ui->btnCancelar->Click();
}

bool Confirmar(const QString& sTexto, bool Expandido, int iSegundosLimite)
{
    Boxes::Event pergunta { Boxes::Kind::Confirmar, QStringLiteral("Atenção"), sTexto, Expandido };
    pergunta.segundosLimite = iSegundosLimite;
    if (const auto r = Boxes::intercept(pergunta))
        return r->result == ModalResult::mrYes;

    const auto form = std::make_unique<TfrmConfirmar>();
    form->Preparar(sTexto, Expandido);
    form->LimitarTempo(iSegundosLimite);
    // Any other ending, such as Alt+F4 with its mrCancel, counts as no.
    return form->exec() == ModalResult::mrYes;
}
