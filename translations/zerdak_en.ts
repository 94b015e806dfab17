<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<context>
    <name>AnalysisMenuTexts</name>
    <message>
        <source>&amp;Auswertung anzeigen</source>
        <translation>&amp;Show analysis</translation>
    </message>
    <message>
        <source>A&amp;nleitung</source>
        <translation>&amp;Guide</translation>
    </message>
</context>
<context>
    <name>AnalysisMeterTexts</name>
    <message>
        <source>Pegel in dB</source>
        <translation>Level in dB</translation>
    </message>
</context>
<context>
    <name>AnalysisNumberTexts</name>
    <message>
        <source>Das ist keine Zahl. Bitte eine Zahl wie %1 eingeben.</source>
        <translation>That is not a number. Please enter a number such as %1.</translation>
    </message>
    <message>
        <source>Bitte einen Wert von %1 bis %2 %3 eingeben.</source>
        <translation>Please enter a value from %1 to %2 %3.</translation>
    </message>
</context>
<context>
    <name>AnalysisPlotTexts</name>
    <message>
        <source>Zeit in ms</source>
        <translation>Time in ms</translation>
    </message>
    <message>
        <source>Auslenkung in %</source>
        <translation>Amplitude in %</translation>
    </message>
    <message>
        <source>Abstand in m</source>
        <translation>Distance in m</translation>
    </message>
    <message>
        <source>Abweichung in µs</source>
        <translation>Residual in µs</translation>
    </message>
</context>
<context>
    <name>AnalysisProjectorTexts</name>
    <message>
        <source>Zerdak – Projektor</source>
        <translation>Zerdak – Projector</translation>
    </message>
</context>
<context>
    <name>AnalysisTexts</name>
    <message>
        <source>Für eine Gerade sind mindestens zwei Punkte nötig.</source>
        <translation>A line needs at least two points.</translation>
    </message>
    <message>
        <source>Ein Punkt der Reihe hat keinen gültigen Wert; entfernen Sie ihn.</source>
        <translation>A point of the series has no valid value; remove it.</translation>
    </message>
    <message>
        <source>Die Reihe mischt Punkte verschiedener Art; eine Gerade passt nur durch Punkte einer Art.</source>
        <translation>The series mixes points of different kinds; a line fits only points of one kind.</translation>
    </message>
    <message>
        <source>Alle Punkte liegen beim selben Abstand; messen Sie bei verschiedenen Abständen.</source>
        <translation>All points lie at the same distance; measure at different distances.</translation>
    </message>
    <message>
        <source>Die Zeit wächst nicht mit dem Abstand; prüfen Sie die Abstände der Punkte.</source>
        <translation>The time does not grow with the distance; check the distances of the points.</translation>
    </message>
    <message>
        <source>Noch keine gültige Laufzeit für die Schallgeschwindigkeit.</source>
        <translation>No valid delay for the speed of sound yet.</translation>
    </message>
    <message>
        <source>Δd ist 0: geben Sie an, um wie viel das rechte Mikrofon weiter vom Lautsprecher entfernt ist als das linke.</source>
        <translation>Δd is 0: enter how much farther the right microphone is from the loudspeaker than the left one.</translation>
    </message>
    <message>
        <source>Die Laufzeit ist 0: beide Mikrofone stehen gleich weit vom Lautsprecher.</source>
        <translation>The delay is 0: both microphones are equally far from the loudspeaker.</translation>
    </message>
    <message>
        <source>Laufzeit und Δd haben verschiedene Vorzeichen: das fernere Mikrofon hat den Klick zuerst gehört. Sind die Kanäle vertauscht?</source>
        <translation>The delay and Δd have opposite signs: the farther microphone heard the click first. Are the channels swapped?</translation>
    </message>
    <message>
        <source>Laufzeit L→R</source>
        <translation>Delay L→R</translation>
    </message>
    <message>
        <source>Ankunft links</source>
        <translation>Arrival left</translation>
    </message>
    <message>
        <source>Ankunft rechts</source>
        <translation>Arrival right</translation>
    </message>
    <message>
        <source>Die Datei %1 gibt es nicht.</source>
        <translation>The file %1 does not exist.</translation>
    </message>
    <message>
        <source>Die Datei %1 kann nicht gelesen werden.</source>
        <translation>The file %1 cannot be read.</translation>
    </message>
    <message>
        <source>%1 ist keine Aufnahme, die gelesen werden kann (WAV, FLAC, Ogg oder AIFF).</source>
        <translation>%1 is not a recording that can be read (WAV, FLAC, Ogg or AIFF).</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 ist abgeschnitten: die Datei endet vor dem ersten Ton.</source>
        <translation>The recording %1 is cut short: the file ends before its first sound.</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 ist beschädigt.</source>
        <translation>The recording %1 is damaged.</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 ist in einem Format, das nicht gelesen wird; speichern Sie sie als WAV oder FLAC.</source>
        <translation>The recording %1 is in a format that is not read; save it as WAV or FLAC.</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 hat nur einen Kanal; nötig sind zwei (links und rechts).</source>
        <translation>The recording %1 has one channel only; two are needed (left and right).</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 hat mehr als zwei Kanäle; gelesen werden nur Aufnahmen mit zwei.</source>
        <translation>The recording %1 has more than two channels; only recordings with two are read.</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 enthält keinen Ton.</source>
        <translation>The recording %1 contains no sound.</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 ist zu groß, um sie zu lesen.</source>
        <translation>The recording %1 is too large to be read.</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 hat eine Abtastrate, die nicht gelesen wird.</source>
        <translation>The recording %1 has a sample rate that is not read.</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;Zerdak %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Schallgeschwindigkeit messen mit der Soundkarte: ein Klick auf dem Lautsprecher, zwei Mikrofone, die Laufzeit des Schalls zwischen ihnen.&lt;/p&gt;&lt;p&gt;Zerdak ist freie Software: Sie dürfen es unter den Bedingungen der GNU General Public License, Version 3 oder (nach Ihrer Wahl) jeder späteren Version, weitergeben und verändern. Zerdak wird ohne jede Gewährleistung verbreitet.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;Zerdak %1&lt;/b&gt;&lt;/p&gt;&lt;p&gt;Measuring the speed of sound with the sound card: a click on the loudspeaker, two microphones, the time sound takes between them.&lt;/p&gt;&lt;p&gt;Zerdak is free software: you can redistribute it and/or modify it under the terms of the GNU General Public License, version 3 or (at your option) any later version. Zerdak is distributed without any warranty.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>AssistantTexts</name>
    <message>
        <source>Messe: %1 Klicks (Ziel %2 µs)</source>
        <translation>Measuring: %1 clicks (target %2 µs)</translation>
    </message>
    <message>
        <source>Messe: %1 Klicks, Standardfehler %2 µs (Ziel %3 µs)</source>
        <translation>Measuring: %1 clicks, standard error %2 µs (target %3 µs)</translation>
    </message>
    <message>
        <source>Eingang in Ordnung: kein Kanal stumm oder übersteuert, keine Pegelregelung.</source>
        <translation>Input fine: no channel silent or clipped, no automatic gain control.</translation>
    </message>
    <message>
        <source>Referenz links erkannt (kommt zuerst, ruhig, ohne Echo); gemessen wird L→R.</source>
        <translation>Reference found on the left (comes first, steady, without echo); measuring L→R.</translation>
    </message>
    <message>
        <source>Referenz rechts erkannt (kommt zuerst, ruhig, ohne Echo); gemessen wird R→L.</source>
        <translation>Reference found on the right (comes first, steady, without echo); measuring R→L.</translation>
    </message>
    <message>
        <source>Kein Referenzkanal erkannt: keiner kommt stets zuerst, ruhig und ohne Echo. Legen Sie das Signal des Lautsprechers auf einen Eingang; bis dahin gilt die Laufzeit L→R.</source>
        <translation>No reference channel found: neither always comes first, steady and without echo. Connect the loudspeaker&apos;s signal to one input; until then the L→R delay is measured.</translation>
    </message>
    <message>
        <source>Abstände eingeben und „Reihe starten“ drücken.</source>
        <translation>Enter the distances and press “Start series”.</translation>
    </message>
    <message>
        <source>Reihe fertig: alle Abstände sind gemessen.</source>
        <translation>Series complete: every distance is measured.</translation>
    </message>
    <message>
        <source>Die Messung läuft nicht: drücken Sie im Messfenster auf Start.</source>
        <translation>The measurement is not running: press Start in the measurement window.</translation>
    </message>
    <message>
        <source>Der Eingang wird geprüft …</source>
        <translation>Checking the input …</translation>
    </message>
    <message>
        <source>Punkt gespeichert. Nächster Abstand: %1.</source>
        <translation>Point stored. Next distance: %1.</translation>
    </message>
    <message>
        <source>Stellen Sie das Mikrofon auf %1.</source>
        <translation>Set the microphone to %1.</translation>
    </message>
    <message>
        <source>Mikrofon wird bewegt …</source>
        <translation>Microphone being moved …</translation>
    </message>
    <message>
        <source>Warte auf ruhige Messwerte bei %1 …</source>
        <translation>Waiting for steady readings at %1 …</translation>
    </message>
    <message>
        <source>Steht das Mikrofon schon dort, drücken Sie „Punkt jetzt speichern“.</source>
        <translation>If the microphone is already there, press “Store point now”.</translation>
    </message>
    <message>
        <source>Die Klicks beim Bewegen werden ausgelassen; gemessen wird, sobald die Werte ruhig sind.</source>
        <translation>The clicks while it moves are left out; measuring starts once the readings are steady.</translation>
    </message>
    <message>
        <source>Höchstens %1 Klicks; ausgelassen bisher: %2, verworfen: %3.</source>
        <translation>At most %1 clicks; left out so far: %2, rejected: %3.</translation>
    </message>
    <message>
        <source>„Punkt wiederholen“ misst einen gewählten Punkt noch einmal.</source>
        <translation>“Repeat point” measures a chosen point again.</translation>
    </message>
    <message>
        <source>%1 von %2 Klicks geprüft.</source>
        <translation>%1 of %2 clicks checked.</translation>
    </message>
    <message>
        <source>B: Mikrofon und Referenz</source>
        <translation>B: microphone and reference</translation>
    </message>
    <message>
        <source>A: zwei Mikrofone</source>
        <translation>A: two microphones</translation>
    </message>
    <message>
        <source>Der Assistent läuft nicht; starten Sie zuerst eine Reihe.</source>
        <translation>The assistant is not running; start a series first.</translation>
    </message>
    <message>
        <source>Alle Abstände sind gemessen.</source>
        <translation>Every distance is measured.</translation>
    </message>
    <message>
        <source>Die Messwerte sind noch nicht ruhig; warten Sie einen Moment.</source>
        <translation>The readings are not steady yet; wait a moment.</translation>
    </message>
    <message>
        <source>Noch zu wenige Klicks an dieser Stelle; warten Sie einen Moment.</source>
        <translation>Too few clicks at this place yet; wait a moment.</translation>
    </message>
    <message>
        <source>Ein Abstand liegt nicht zwischen -100 und 100 m.</source>
        <translation>A distance is not between -100 and 100 m.</translation>
    </message>
    <message>
        <source>Der Schritt muss größer als 0 sein.</source>
        <translation>The step must be greater than 0.</translation>
    </message>
    <message>
        <source>Das sind mehr als %1 Abstände; wählen Sie einen größeren Schritt.</source>
        <translation>That is more than %1 distances; choose a larger step.</translation>
    </message>
    <message>
        <source>„%1“ in der Liste: %2</source>
        <translation>“%1” in the list: %2</translation>
    </message>
    <message>
        <source>Bitte „von“, „bis“ und „Schritt“ ausfüllen oder die Abstände als Liste eingeben.</source>
        <translation>Please fill in “from”, “to” and “step”, or enter the distances as a list.</translation>
    </message>
</context>
<context>
    <name>GuideText</name>
    <message>
        <source>de</source>
        <extracomment>The folder of the guide&apos;s page in this language: &quot;de&quot; or &quot;en&quot;.</extracomment>
        <translation>en</translation>
    </message>
    <message>
        <source>Zu jedem Klick</source>
        <translation>On every click</translation>
    </message>
    <message>
        <source>Warnungen zum Lauf</source>
        <translation>Warnings on the run</translation>
    </message>
</context>
<context>
    <name>LabPdf</name>
    <message>
        <source>nicht angegeben</source>
        <translation>not stated</translation>
    </message>
    <message>
        <source>%1 °C (angenommen, nicht abgelesen)</source>
        <translation>%1 °C (assumed, not read)</translation>
    </message>
    <message>
        <source>%1 °C ± %2 °C (Standardunsicherheit des Thermometers)</source>
        <translation>%1 °C ± %2 °C (standard uncertainty of the thermometer)</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>%1 % (angenommen, nicht abgelesen)</source>
        <translation>%1 % (assumed, not read)</translation>
    </message>
    <message>
        <source>Aufbau</source>
        <translation>Set-up</translation>
    </message>
    <message>
        <source>Methode</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>Eingang (Aufnahme)</source>
        <translation>Input (recording)</translation>
    </message>
    <message>
        <source>Ausgang (Wiedergabe)</source>
        <translation>Output (playback)</translation>
    </message>
    <message>
        <source>Abtastrate</source>
        <translation>Sample rate</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>Lufttemperatur</source>
        <translation>Air temperature</translation>
    </message>
    <message>
        <source>Relative Luftfeuchte</source>
        <translation>Relative humidity</translation>
    </message>
    <message>
        <source>Abstände</source>
        <translation>Distances</translation>
    </message>
    <message>
        <source>je ± %1 mm (Standardunsicherheit einer Ablesung)</source>
        <translation>± %1 mm each (standard uncertainty of a reading)</translation>
    </message>
    <message>
        <source>%1 (weit abseits)</source>
        <translation>%1 (far off)</translation>
    </message>
    <message>
        <source>Keine Ausgleichsgerade: %1</source>
        <translation>No fitted line: %1</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>Ausgleichsgerade t = d / c + t0 durch %1 Punkte: c = %2 m/s, t0 = %3, R² = %4.</source>
        <translation>Line fitted to %1 points, t = d / c + t0: c = %2 m/s, t0 = %3, R² = %4.</translation>
    </message>
    <message>
        <source>Messreihe</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Nr.</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Abstand in m</source>
        <translation>Distance in m</translation>
    </message>
    <message>
        <source>Zeit in ms</source>
        <translation>Time in ms</translation>
    </message>
    <message>
        <source>Klicks n</source>
        <translation>Clicks n</translation>
    </message>
    <message>
        <source>Standardfehler in µs</source>
        <translation>Standard error in µs</translation>
    </message>
    <message>
        <source>Abweichung von der Geraden in µs</source>
        <translation>Residual from the line in µs</translation>
    </message>
    <message>
        <source>Ausgleichsgerade und Abweichungen</source>
        <translation>Fitted line and residuals</translation>
    </message>
    <message>
        <source>Oben die Punkte mit der Ausgleichsgeraden, unten die Abweichung jedes Punktes von der Geraden mit seinem Standardfehler; ein Punkt weit abseits ist rot.</source>
        <translation>Above, the points with the fitted line; below, each point&apos;s residual from the line with its standard error; a point far off the line is red.</translation>
    </message>
    <message>
        <source>Keine Schallgeschwindigkeit: die Reihe ergibt keine Gerade.</source>
        <translation>No speed of sound: the series gives no line.</translation>
    </message>
    <message>
        <source>c = %1 m/s (ohne Unsicherheit: nur zwei Punkte)</source>
        <translation>c = %1 m/s (without an uncertainty: two points only)</translation>
    </message>
    <message>
        <source>s = %1 µs</source>
        <translation>s = %1 µs</translation>
    </message>
    <message>
        <source>%1 mm je Abstand</source>
        <translation>%1 mm per distance</translation>
    </message>
    <message>
        <source>kombiniert: Wurzel aus der Summe der Quadrate</source>
        <translation>combined: root sum of squares</translation>
    </message>
    <message>
        <source>Quelle</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Angabe</source>
        <translation>Stated</translation>
    </message>
    <message>
        <source>Standardunsicherheit von c in m/s</source>
        <translation>Standard uncertainty of c in m/s</translation>
    </message>
    <message>
        <source>Erwartet in Luft von %1 °C und %2 % relativer Feuchte bei %3 hPa (O. Cramer): %4 ± %5 m/s, die Unsicherheit aus der des Thermometers.</source>
        <translation>Expected in air of %1 °C and %2 % relative humidity at %3 hPa (O. Cramer): %4 ± %5 m/s, the uncertainty from the thermometer&apos;s.</translation>
    </message>
    <message>
        <source>Abweichung vom erwarteten Wert: %1 m/s (%2 %)</source>
        <translation>Deviation from the expected value: %1 m/s (%2 %)</translation>
    </message>
    <message>
        <source>%1; das liegt innerhalb der doppelten Unsicherheit der Differenz (2 × %2 m/s).</source>
        <translation>%1; that is within twice the uncertainty of the difference (2 × %2 m/s).</translation>
    </message>
    <message>
        <source>%1; das ist mehr als die doppelte Unsicherheit der Differenz (2 × %2 m/s).</source>
        <translation>%1; that is more than twice the uncertainty of the difference (2 × %2 m/s).</translation>
    </message>
    <message>
        <source>Ergebnis</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Ein Klick, vergrößert</source>
        <translation>One click, zoomed in</translation>
    </message>
    <message>
        <source>Beide Kanäle (L blau, R rot); gestrichelt, wo die Ankunft des Klicks erkannt wurde.</source>
        <translation>Both channels (L blue, R red); dashed where the click&apos;s arrival was found.</translation>
    </message>
    <message>
        <source>Hinweise</source>
        <translation>Warnings</translation>
    </message>
    <message>
        <source>Keine.</source>
        <translation>None.</translation>
    </message>
    <message>
        <source>Protokoll</source>
        <translation>Lab report</translation>
    </message>
    <message>
        <source>Schallgeschwindigkeit aus einer Abstandsreihe</source>
        <translation>Speed of sound from a distance series</translation>
    </message>
    <message>
        <source>Zerdak – Protokoll der Abstandsreihe</source>
        <translation>Zerdak – lab report on a distance series</translation>
    </message>
    <message>
        <source>Datum der Messreihe: %1</source>
        <translation>Date of the series: %1</translation>
    </message>
</context>
<context>
    <name>LabReportTexts</name>
    <message>
        <source>gemischt: die Punkte sind verschiedener Art</source>
        <translation>mixed: the points are of different kinds</translation>
    </message>
    <message>
        <source>Laufzeit L→R über der Abstandsdifferenz der beiden Mikrofone</source>
        <translation>L→R delay over the difference of the two microphones&apos; distances</translation>
    </message>
    <message>
        <source>Ankunftszeit am linken Mikrofon über seinem Abstand zum Lautsprecher</source>
        <translation>Arrival time at the left microphone over its distance from the loudspeaker</translation>
    </message>
    <message>
        <source>Ankunftszeit am rechten Mikrofon über seinem Abstand zum Lautsprecher</source>
        <translation>Arrival time at the right microphone over its distance from the loudspeaker</translation>
    </message>
    <message>
        <source>Streuung der Punkte um die Gerade (Ausgleichsrechnung)</source>
        <translation>Scatter of the points about the line (least squares)</translation>
    </message>
    <message>
        <source>Ablesung der Abstände</source>
        <translation>Reading of the distances</translation>
    </message>
    <message>
        <source>Zwei Punkte legen die Gerade fest, sagen aber nichts über ihre Streuung: c hat keine Unsicherheit. Messen Sie mindestens drei Abstände.</source>
        <translation>Two points fix the line but say nothing about its scatter: c has no uncertainty. Measure at three distances at least.</translation>
    </message>
    <message>
        <source>Punkt %1 liegt weit abseits der Geraden; messen Sie ihn noch einmal.</source>
        <translation>Point %1 lies far off the line; measure it again.</translation>
    </message>
    <message>
        <source>Die Punkte streuen weiter um die Gerade, als ihre Standardfehler erklären: vermutlich sind Abstände ungenau abgelesen oder die Mikrofone zwischen den Messungen verrückt worden.</source>
        <translation>The points scatter about the line more than their standard errors explain: distances were probably misread, or the microphones moved between the measurements.</translation>
    </message>
    <message>
        <source>Punkte ohne Zahl der Klicks und Standardfehler: %1 (eingetippt, aus einer älteren Tabelle oder aus einem einzigen Klick).</source>
        <translation>Points without their number of clicks and standard error: %1 (typed in, from an older table or from a single click).</translation>
    </message>
    <message>
        <source>Der Messwert weicht um mehr als die doppelte Unsicherheit vom erwarteten Wert ab. Prüfen Sie die Temperatur, die Abstände und die Zuordnung der Mikrofone.</source>
        <translation>The measured value differs from the expected one by more than twice the uncertainty. Check the temperature, the distances and which microphone is which.</translation>
    </message>
    <message>
        <source>Für diese Luft gibt es keinen erwarteten Wert; prüfen Sie Temperatur und Luftfeuchte.</source>
        <translation>There is no expected value for this air; check the temperature and the humidity.</translation>
    </message>
    <message>
        <source>Die Temperatur ist nicht angegeben; der erwartete Wert gilt für %1 °C.</source>
        <translation>The temperature is not stated; the expected value holds for %1 °C.</translation>
    </message>
    <message>
        <source>Die Luftfeuchte ist nicht angegeben; der erwartete Wert gilt für %1 %.</source>
        <translation>The humidity is not stated; the expected value holds for %1 %.</translation>
    </message>
    <message>
        <source>Die Temperatur liegt außerhalb von 0 bis 30 °C, für die Cramers Formel aufgestellt ist; der erwartete Wert ist extrapoliert.</source>
        <translation>The temperature lies outside the 0 to 30 °C that Cramer&apos;s formula was made for; the expected value is extrapolated.</translation>
    </message>
</context>
<context>
    <name>PdfFlowTexts</name>
    <message>
        <source>%1 · Seite %2</source>
        <translation>%1 · page %2</translation>
    </message>
</context>
<context>
    <name>TAnalysisWindow</name>
    <message>
        <source>&amp;Messung</source>
        <translation>&amp;Measurement</translation>
    </message>
    <message>
        <source>&amp;Reihe</source>
        <translation>&amp;Series</translation>
    </message>
    <message>
        <source>Simulierte Messstrecke: ohne Soundkarte gerechnet.</source>
        <translation>Simulated bench: computed without a sound card.</translation>
    </message>
    <message>
        <source>Aufnahme ö&amp;ffnen…</source>
        <translation>&amp;Open recording…</translation>
    </message>
    <message>
        <source>Roh&amp;aufnahme speichern…</source>
        <translation>Save r&amp;aw recording…</translation>
    </message>
    <message>
        <source>E&amp;xportieren</source>
        <translation>E&amp;xport</translation>
    </message>
    <message>
        <source>Reihe als CSV…</source>
        <translation>Series as CSV…</translation>
    </message>
    <message>
        <source>Puffer mit Ankünften als CSV…</source>
        <translation>Buffer with arrivals as CSV…</translation>
    </message>
    <message>
        <source>Zoom als PNG…</source>
        <translation>Zoom as PNG…</translation>
    </message>
    <message>
        <source>Reihe als PNG…</source>
        <translation>Series as PNG…</translation>
    </message>
    <message>
        <source>Messfenster als PNG…</source>
        <translation>Measurement window as PNG…</translation>
    </message>
    <message>
        <source>&amp;Projektor (F11)</source>
        <translation>&amp;Projector (F11)</translation>
    </message>
    <message>
        <source>Audio&amp;geräte …</source>
        <translation>A&amp;udio devices …</translation>
    </message>
    <message>
        <source>Voriger Klick</source>
        <translation>Previous click</translation>
    </message>
    <message>
        <source>Nächster Klick</source>
        <translation>Next click</translation>
    </message>
    <message>
        <source>Zur &amp;Live-Messung</source>
        <translation>Back to the &amp;live measurement</translation>
    </message>
    <message>
        <source>Eine Aufnahme hat keine Ankunftszeiten, nur die Laufzeit L→R.</source>
        <translation>A recording has no arrival times, only the L→R delay.</translation>
    </message>
    <message>
        <source>Es gibt noch keinen gültigen Messwert dieser Art.</source>
        <translation>There is no valid reading of this kind yet.</translation>
    </message>
    <message>
        <source>Die Messung läuft; der erste Puffer kommt gleich.</source>
        <translation>The measurement is running; the first buffer is on its way.</translation>
    </message>
    <message>
        <source>Drücken Sie im Messfenster auf Start.</source>
        <translation>Press Start in the measurement window.</translation>
    </message>
    <message>
        <source>%1: Klick %2 von %3 bei %4 s</source>
        <translation>%1: click %2 of %3 at %4 s</translation>
    </message>
    <message>
        <source>Letzter Puffer, Zeit nach dem Klick</source>
        <translation>Last buffer, time after the click</translation>
    </message>
    <message>
        <source>Klicks: %1</source>
        <translation>Clicks: %1</translation>
    </message>
    <message>
        <source>Schallgeschwindigkeit</source>
        <translation>Speed of sound</translation>
    </message>
    <message>
        <source>Laufzeit L→R</source>
        <translation>Delay L→R</translation>
    </message>
    <message>
        <source>Noch kein Messwert</source>
        <translation>No reading yet</translation>
    </message>
    <message>
        <source>Zerdak – Auswertung (simulierte Messstrecke)</source>
        <translation>Zerdak – Analysis (simulated bench)</translation>
    </message>
    <message>
        <source>Zerdak – Auswertung</source>
        <translation>Zerdak – Analysis</translation>
    </message>
    <message>
        <source>Aufnahme öffnen</source>
        <translation>Open recording</translation>
    </message>
    <message>
        <source>Aufnahmen (*.wav *.flac *.ogg *.oga *.aif *.aiff);;Alle Dateien (*)</source>
        <translation>Recordings (*.wav *.flac *.ogg *.oga *.aif *.aiff);;All files (*)</translation>
    </message>
    <message>
        <source>Es wird noch eine Aufnahme ausgewertet.</source>
        <translation>A recording is still being analysed.</translation>
    </message>
    <message>
        <source>%1 wird ausgewertet …</source>
        <translation>Analysing %1 …</translation>
    </message>
    <message>
        <source>Die Aufnahme %1 hat eine Abtastrate, bei der nicht gemessen werden kann.</source>
        <translation>The recording %1 has a sample rate at which nothing can be measured.</translation>
    </message>
    <message>
        <source>In der Aufnahme %1 ist kein Klick zu finden.</source>
        <translation>There is no click in the recording %1.</translation>
    </message>
    <message>
        <source>%1: %2 Klicks gefunden, %3 davon gültig.</source>
        <translation>%1: %2 clicks found, %3 of them valid.</translation>
    </message>
    <message>
        <source>Die Rohaufnahme läuft nur während einer Messung: drücken Sie zuerst Start.</source>
        <translation>The raw recording runs only during a measurement: press Start first.</translation>
    </message>
    <message>
        <source>Rohaufnahme speichern</source>
        <translation>Save raw recording</translation>
    </message>
    <message>
        <source>WAV-Dateien (*.wav)</source>
        <translation>WAV files (*.wav)</translation>
    </message>
    <message>
        <source>Die Rohaufnahme kann nicht angelegt werden (%1).</source>
        <translation>The raw recording cannot be created (%1).</translation>
    </message>
    <message>
        <source>Rohaufnahme &amp;beenden</source>
        <translation>&amp;End raw recording</translation>
    </message>
    <message>
        <source>Die Rohaufnahme %1 ist unvollständig (%2).</source>
        <translation>The raw recording %1 is incomplete (%2).</translation>
    </message>
    <message>
        <source>Rohaufnahme gespeichert: %1, %2 s.</source>
        <translation>Raw recording saved: %1, %2 s.</translation>
    </message>
    <message>
        <source>Die Rohaufnahme ist abgebrochen (%1). Die Messung läuft weiter.</source>
        <translation>The raw recording has stopped (%1). The measurement goes on.</translation>
    </message>
    <message>
        <source>Rohaufnahme läuft: %1 s in %2.</source>
        <translation>Raw recording running: %1 s in %2.</translation>
    </message>
    <message>
        <source>es gibt noch kein Bild</source>
        <translation>there is no picture yet</translation>
    </message>
    <message>
        <source>Gespeichert: %1</source>
        <translation>Saved: %1</translation>
    </message>
    <message>
        <source>%1 konnte nicht gespeichert werden: %2</source>
        <translation>%1 could not be saved: %2</translation>
    </message>
    <message>
        <source>Die Reihe ist leer; es gibt nichts zu exportieren.</source>
        <translation>The series is empty; there is nothing to export.</translation>
    </message>
    <message>
        <source>Reihe als CSV speichern</source>
        <translation>Save series as CSV</translation>
    </message>
    <message>
        <source>CSV (*.csv)</source>
        <translation>CSV (*.csv)</translation>
    </message>
    <message>
        <source>Es ist noch kein Puffer aufgenommen; es gibt nichts zu exportieren.</source>
        <translation>No buffer has been recorded yet; there is nothing to export.</translation>
    </message>
    <message>
        <source>Puffer als CSV speichern</source>
        <translation>Save buffer as CSV</translation>
    </message>
    <message>
        <source>Zoom als PNG speichern</source>
        <translation>Save zoom as PNG</translation>
    </message>
    <message>
        <source>PNG (*.png)</source>
        <translation>PNG (*.png)</translation>
    </message>
    <message>
        <source>Reihe als PNG speichern</source>
        <translation>Save series as PNG</translation>
    </message>
    <message>
        <source>Messfenster als PNG speichern</source>
        <translation>Save measurement window as PNG</translation>
    </message>
    <message>
        <source>Anleitung (F1)</source>
        <translation>Guide (F1)</translation>
    </message>
    <message>
        <source>Protokoll als PDF…</source>
        <translation>Report as PDF…</translation>
    </message>
    <message>
        <source>Die Reihe ist leer; es gibt noch kein Protokoll.</source>
        <translation>The series is empty; there is no report yet.</translation>
    </message>
    <message>
        <source>Protokoll speichern</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
</context>
<context>
    <name>TAssistantPanel</name>
    <message>
        <source>bis</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Schritt</source>
        <translation>step</translation>
    </message>
    <message>
        <source>Reihe von</source>
        <translation>Series from</translation>
    </message>
    <message>
        <source>z. B. 0,1; 0,25; 0,4</source>
        <translation>e.g. 0.1; 0.25; 0.4</translation>
    </message>
    <message>
        <source>oder L&amp;iste</source>
        <translation>or l&amp;ist</translation>
    </message>
    <message>
        <source>Ziel</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>max.</source>
        <translation>max.</translation>
    </message>
    <message>
        <source>Aufbau</source>
        <translation>Set-up</translation>
    </message>
    <message>
        <source>Reihe starte&amp;n</source>
        <translation>S&amp;tart series</translation>
    </message>
    <message>
        <source>Punkt &amp;jetzt speichern</source>
        <translation>Store point no&amp;w</translation>
    </message>
    <message>
        <source>Assistent been&amp;den</source>
        <translation>&amp;Quit assistant</translation>
    </message>
    <message>
        <source>Bitte das Ziel für den Standardfehler eingeben.</source>
        <translation>Please enter the target for the standard error.</translation>
    </message>
</context>
<context>
    <name>TAudioSettingsDialog</name>
    <message>
        <source>kann kein 44,1 kHz 16 Bit Stereo</source>
        <translation>cannot do 44.1 kHz 16-bit stereo</translation>
    </message>
    <message>
        <source>belegt oder nicht erreichbar</source>
        <translation>busy or not reachable</translation>
    </message>
    <message>
        <source>Standardgerät des Systems (%1)</source>
        <translation>The system&apos;s default device (%1)</translation>
    </message>
    <message>
        <source>nicht vorhanden</source>
        <translation>not present</translation>
    </message>
    <message>
        <source>Audiogeräte</source>
        <translation>Sound devices</translation>
    </message>
    <message>
        <source>&amp;Aufnahme:</source>
        <translation>&amp;Recording:</translation>
    </message>
    <message>
        <source>&amp;Wiedergabe:</source>
        <translation>&amp;Playback:</translation>
    </message>
    <message>
        <source>Gemessen wird mit 44,1 kHz, 16 Bit, Stereo; Geräte, die das nicht können, sind ausgegraut. Ein Mikrofoneingang am Laptop ist oft mono: Dann bleibt der rechte Kanal leer. Die Auswahl gilt ab dem nächsten Start der Messung.</source>
        <translation>The measurement uses 44.1 kHz, 16 bits, stereo; devices that cannot do this are greyed out. A laptop&apos;s microphone input is often mono: the right channel then stays empty. The choice applies from the next start of the measurement.</translation>
    </message>
    <message>
        <source>&amp;Neu suchen</source>
        <translation>&amp;Search again</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbrechen</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Audiogeräte …</source>
        <translation>&amp;Sound devices …</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Auslenkung in %</source>
        <translation>Amplitude in %</translation>
    </message>
    <message>
        <source>Zeit in ms</source>
        <translation>Time in ms</translation>
    </message>
    <message>
        <source>&amp;Triggerschwelle bei %1%</source>
        <translation>&amp;Trigger level at %1%</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>Zerdak</source>
        <translation>Zerdak</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>Pau&amp;se</source>
        <translation>Pau&amp;se</translation>
    </message>
    <message>
        <source>Verschiebung:</source>
        <translation>Shift:</translation>
    </message>
    <message>
        <source>&amp;L</source>
        <translation>&amp;L</translation>
    </message>
    <message>
        <source>&amp;R</source>
        <translation>&amp;R</translation>
    </message>
    <message>
        <source>&amp;Mic R</source>
        <translation>&amp;Mic R</translation>
    </message>
    <message>
        <source>Skala &amp;nullssetzen bei Trigger</source>
        <translation>&amp;Zero the scale at the trigger</translation>
    </message>
    <message>
        <source>Trigger: %1 ms</source>
        <translation>Trigger: %1 ms</translation>
    </message>
    <message>
        <source>Zerdak – simulierte Messstrecke</source>
        <translation>Zerdak – simulated bench</translation>
    </message>
    <message>
        <source>Das gewählte Aufnahmegerät „%1“ ist nicht vorhanden.</source>
        <translation>The chosen recording device “%1” is not present.</translation>
    </message>
    <message>
        <source>Das gewählte Wiedergabegerät „%1“ ist nicht vorhanden.</source>
        <translation>The chosen playback device “%1” is not present.</translation>
    </message>
    <message>
        <source>Gemessen wird mit dem Standardgerät des Systems.</source>
        <translation>The measurement uses the system&apos;s default device.</translation>
    </message>
    <message>
        <source>Ein anderes Gerät wählen Sie im Kontextmenü der Messkurve unter „Audiogeräte …“.</source>
        <translation>Choose another device in the plot&apos;s context menu under “Sound devices …”.</translation>
    </message>
    <message>
        <source>Die Messung kann nicht beginnen: Das Aufnahmegerät lässt sich nicht öffnen.</source>
        <translation>The measurement cannot start: the recording device cannot be opened.</translation>
    </message>
    <message>
        <source>Die Messung ist abgebrochen: Das Aufnahmegerät ist nicht mehr verfügbar.</source>
        <translation>The measurement has stopped: the recording device is no longer available.</translation>
    </message>
    <message>
        <source>Die Messung ist abgebrochen: Das Wiedergabegerät ist nicht mehr verfügbar.</source>
        <translation>The measurement has stopped: the playback device is no longer available.</translation>
    </message>
    <message>
        <source>Die Messung ist abgebrochen: Aufnahme- und Wiedergabegerät sind nicht mehr verfügbar.</source>
        <translation>The measurement has stopped: the recording and the playback device are no longer available.</translation>
    </message>
    <message>
        <source>Ist das Gerät abgezogen, oder läuft der Sound-Server nicht mehr? „Start“ versucht es erneut.</source>
        <translation>Was the device unplugged, or has the sound server stopped? “Start” tries again.</translation>
    </message>
    <message>
        <source>Meldung des Geräts: %1</source>
        <translation>The device says: %1</translation>
    </message>
    <message>
        <source>Der Klick kann nicht abgespielt werden: Das Wiedergabegerät lässt sich nicht öffnen. Die Aufnahme läuft ohne Klick weiter.</source>
        <translation>The click cannot be played: the playback device cannot be opened. Recording goes on without the click.</translation>
    </message>
    <message>
        <source>Ist das Gerät abgezogen oder von einem anderen Programm belegt? „Pause“ beendet die Aufnahme, „Start“ versucht es dann erneut.</source>
        <translation>Is the device unplugged or in use by another program? “Pause” ends the recording, then “Start” tries again.</translation>
    </message>
</context>
<context>
    <name>TGuideWindow</name>
    <message>
        <source>Zerdak – Anleitung</source>
        <translation>Zerdak – Guide</translation>
    </message>
    <message>
        <source>&amp;Inhalt</source>
        <translation>&amp;Contents</translation>
    </message>
    <message>
        <source>Ü&amp;ber Zerdak</source>
        <translation>&amp;About Zerdak</translation>
    </message>
    <message>
        <source>Schl&amp;ießen</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Über Zerdak</source>
        <translation>About Zerdak</translation>
    </message>
</context>
<context>
    <name>TResultPanel</name>
    <message>
        <source>Δd (rechts − links):</source>
        <translation>Δd (right − left):</translation>
    </message>
    <message>
        <source>Unsicherheit von Δd:</source>
        <translation>Uncertainty of Δd:</translation>
    </message>
    <message>
        <source>Lufttemperatur:</source>
        <translation>Air temperature:</translation>
    </message>
    <message>
        <source>Statistik &amp;zurücksetzen</source>
        <translation>&amp;Reset statistics</translation>
    </message>
    <message>
        <source>Aufnahme: ohne Bezug zum Klick keine Ankunftszeiten</source>
        <translation>Recording: no arrival times without a reference to the click</translation>
    </message>
    <message>
        <source>Ankunft nach dem Klick: links %1, rechts %2</source>
        <translation>Arrival after the click: left %1, right %2</translation>
    </message>
    <message>
        <source>Ankunft nach dem Klick: noch keine</source>
        <translation>Arrival after the click: none yet</translation>
    </message>
    <message>
        <source>Laufzeit L→R: %1 (n = %2, verworfen: %3)</source>
        <translation>Delay L→R: %1 (n = %2, rejected: %3)</translation>
    </message>
    <message>
        <source>Laufzeit L→R: noch kein gültiger Klick (verworfen: %1)</source>
        <translation>Delay L→R: no valid click yet (rejected: %1)</translation>
    </message>
    <message>
        <source>Schallgeschwindigkeit: bitte die Eingaben oben berichtigen.</source>
        <translation>Speed of sound: please correct the inputs above.</translation>
    </message>
    <message>
        <source>Schallgeschwindigkeit: Δd eingeben.</source>
        <translation>Speed of sound: enter Δd.</translation>
    </message>
    <message>
        <source>Schallgeschwindigkeit: noch keine gültige Laufzeit.</source>
        <translation>Speed of sound: no valid delay yet.</translation>
    </message>
    <message>
        <source>Schallgeschwindigkeit c = %1</source>
        <translation>Speed of sound c = %1</translation>
    </message>
    <message>
        <source>Relative Luftfeuchte:</source>
        <translation>Relative humidity:</translation>
    </message>
    <message>
        <source>Erwartet bei %1 °C und %2 % Luftfeuchte: %3 m/s</source>
        <translation>Expected at %1 °C and %2 % humidity: %3 m/s</translation>
    </message>
    <message>
        <source>%1; Abweichung %2 %</source>
        <translation>%1; deviation %2 %</translation>
    </message>
</context>
<context>
    <name>TSeriesPanel</name>
    <message>
        <source>Ab&amp;stand:</source>
        <translation>&amp;Distance:</translation>
    </message>
    <message>
        <source>Ar&amp;t:</source>
        <translation>&amp;Kind:</translation>
    </message>
    <message>
        <source>Messwert &amp;übernehmen</source>
        <translation>Add readin&amp;g</translation>
    </message>
    <message>
        <source>Punkt &amp;entfernen</source>
        <translation>Remo&amp;ve point</translation>
    </message>
    <message>
        <source>Rei&amp;he leeren</source>
        <translation>&amp;Clear series</translation>
    </message>
    <message>
        <source>Abstand in m</source>
        <translation>Distance in m</translation>
    </message>
    <message>
        <source>Zeit in ms</source>
        <translation>Time in ms</translation>
    </message>
    <message>
        <source>Art</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Abweichung in µs</source>
        <translation>Residual in µs</translation>
    </message>
    <message>
        <source>Aktueller Messwert: %1 ms</source>
        <translation>Current reading: %1 ms</translation>
    </message>
    <message>
        <source>Aktueller Messwert: keiner</source>
        <translation>Current reading: none</translation>
    </message>
    <message>
        <source>Der Abstand ist ungültig; bitte berichtigen.</source>
        <translation>The distance is not valid; please correct it.</translation>
    </message>
    <message>
        <source>Bitte zuerst den Abstand eingeben.</source>
        <translation>Please enter the distance first.</translation>
    </message>
    <message>
        <source>Es gibt noch keinen gültigen Messwert.</source>
        <translation>There is no valid reading yet.</translation>
    </message>
    <message>
        <source>Bitte zuerst einen Punkt in der Tabelle wählen.</source>
        <translation>Please choose a point in the table first.</translation>
    </message>
    <message>
        <source>%1 – weit abseits</source>
        <translation>%1 – far off</translation>
    </message>
    <message>
        <source>Noch keine Punkte.</source>
        <translation>No points yet.</translation>
    </message>
    <message>
        <source>c = %1; t0 = %2; R² = %3</source>
        <translation>c = %1; t0 = %2; R² = %3</translation>
    </message>
    <message>
        <source>c = %1 m/s; t0 = %2 ms (Unsicherheiten ab drei Punkten)</source>
        <translation>c = %1 m/s; t0 = %2 ms (uncertainties from three points on)</translation>
    </message>
    <message>
        <source>Punkt %1 liegt weit abseits der Geraden; messen Sie ihn noch einmal oder entfernen Sie ihn.</source>
        <translation>Point %1 lies far off the line; measure it again or remove it.</translation>
    </message>
    <message>
        <source>Punkt &amp;wiederholen</source>
        <translation>Repeat poi&amp;nt</translation>
    </message>
    <message>
        <source>Bitte zuerst einen gemessenen Punkt in der Tabelle wählen.</source>
        <translation>Please choose a measured point in the table first.</translation>
    </message>
    <message>
        <source>wird gemessen</source>
        <translation>being measured</translation>
    </message>
    <message>
        <source>&amp;Protokoll speichern …</source>
        <translation>Save &amp;report …</translation>
    </message>
</context>
</TS>
