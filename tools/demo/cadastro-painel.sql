-- Registers one panel in the shop's database: the panel starts only when its store
-- and panel number have a row here with PNL_ATIVO = 'S'. Fill in the values, then run
--   isql-fb -user SYSDBA SERVIDOR:/caminho/Zabrel.fdb -i cadastro-painel.sql
-- (the password in the ISC_PASSWORD environment variable, never on the line).
--   LOJ_CODIGO         store number (LojaPadrao of Zabrel.Ini)
--   PNL_CODIGO         panel number (Painel of the panel's VornPainelSenha.Ini)
--   PNL_IMAGEM         background picture in ZabrelWin/PainelSenha/Imagem/
--   PNL_ALERTA         alert sound in ZabrelWin/PainelSenha/Alerta/ ('' for none)
--   PNL_QTDEALERTA     plays of the alert per new call
--   PNL_ATIVO          'S' enabled, anything else disabled
--   PNL_CORFONTETEXTO  colour of the texts: clWhite, clYellow, $00FFFF (low byte red), ...
-- The tables themselves, where the point-of-sale system has not made them: schema.sql.

UPDATE OR INSERT INTO CADPAINELSENHA
    (LOJ_CODIGO, PNL_CODIGO, PNL_IMAGEM, PNL_ALERTA, PNL_QTDEALERTA, PNL_ATIVO, PNL_CORFONTETEXTO)
VALUES (1, 1, 'fundo.jpg', 'chamada.wav', 2, 'S', 'clWhite')
MATCHING (LOJ_CODIGO, PNL_CODIGO);

COMMIT;
