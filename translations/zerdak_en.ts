<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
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
</TS>
