<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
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
</context>
</TS>
