-- The VAT rates an Italian office needs on its first day: the ordinary,
-- reduced and super-reduced rates, and one zero rate for each exemption
-- nature the electronic invoice accepts (the codes of PA_Natura that have no
-- finer codes under them).
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (1, 'Iva 22%', 22, NULL, False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (2, 'Iva 10%', 10, NULL, False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (3, 'Iva 5%', 5, NULL, False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (4, 'Iva 4%', 4, NULL, False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (5, 'N1 Escluse ex art. 15', 0, 'N1', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (6, 'N2.1 Non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del DPR 633/72', 0, 'N2.1', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (7, 'N2.2 Non soggette - altri casi', 0, 'N2.2', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (8, 'N3.1 Non imponibili - esportazioni', 0, 'N3.1', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (9, 'N3.2 Non imponibili - cessioni intracomunitarie', 0, 'N3.2', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (10, 'N3.3 Non imponibili - cessioni verso San Marino', 0, 'N3.3', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (11, 'N3.4 Non imponibili - operazioni assimilate alle cessioni all''esportazione', 0, 'N3.4', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (12, 'N3.5 Non imponibili - a seguito di dichiarazioni d''intento', 0, 'N3.5', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (13, 'N3.6 Non imponibili - altre operazioni che non concorrono alla formazione del plafond', 0, 'N3.6', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (14, 'N4 Esenti', 0, 'N4', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (15, 'N5 Regime del margine', 0, 'N5', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (16, 'N6.1 Inversione contabile - cessione di rottami e altri materiali di recupero', 0, 'N6.1', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (17, 'N6.2 Inversione contabile - cessione di oro e argento', 0, 'N6.2', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (18, 'N6.3 Inversione contabile - subappalto nel settore edile', 0, 'N6.3', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (19, 'N6.4 Inversione contabile - cessione di fabbricati', 0, 'N6.4', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (20, 'N6.5 Inversione contabile - cessione di telefoni cellulari', 0, 'N6.5', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (21, 'N6.6 Inversione contabile - cessione di prodotti elettronici', 0, 'N6.6', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (22, 'N6.7 Inversione contabile - prestazioni comparto edile e settori connessi', 0, 'N6.7', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (23, 'N6.8 Inversione contabile - operazioni settore energetico', 0, 'N6.8', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (24, 'N6.9 Inversione contabile - altri casi', 0, 'N6.9', False, False);
INSERT INTO Iva (Id, Descrizione, Iva, Pa_Natura_Codice, ImportatoXml, NonEliminabile) VALUES (25, 'N7 IVA assolta in altro stato UE', 0, 'N7', False, False);
