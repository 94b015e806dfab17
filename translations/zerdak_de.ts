<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Messages</name>
    <message>
        <source>Click counted</source>
        <translation>Klick gezählt</translation>
    </message>
    <message>
        <source>The click is heard well on both channels; the measurement counts.</source>
        <translation>Der Klick ist auf beiden Kanälen gut zu hören; die Messung zählt.</translation>
    </message>
    <message>
        <source>No click</source>
        <translation>Kein Klick</translation>
    </message>
    <message>
        <source>No click to be heard. Check that the loudspeaker plays and that the microphones are connected and switched on.</source>
        <translation>Kein Klick zu hören. Prüfen Sie, ob der Lautsprecher spielt und die Mikrofone angeschlossen und eingeschaltet sind.</translation>
    </message>
    <message>
        <source>No click to be heard. Check that the recording holds the clicks.</source>
        <translation>Kein Klick zu hören. Prüfen Sie, ob die Aufnahme die Klicks enthält.</translation>
    </message>
    <message>
        <source>Both channels clipped</source>
        <translation>Beide Kanäle übersteuert</translation>
    </message>
    <message>
        <source>Both channels are clipped: the click reaches full scale. Turn the volume or the input level down, or play the click on one channel only (clear L or R in the measurement window).</source>
        <translation>Beide Kanäle sind übersteuert: der Klick erreicht den Vollausschlag. Drehen Sie die Lautstärke oder den Aufnahmepegel herunter oder spielen Sie den Klick nur auf einem Kanal (L oder R im Messfenster abwählen).</translation>
    </message>
    <message>
        <source>Both channels are clipped: the click reaches full scale. Record again with a lower input level.</source>
        <translation>Beide Kanäle sind übersteuert: der Klick erreicht den Vollausschlag. Nehmen Sie mit niedrigerem Aufnahmepegel neu auf.</translation>
    </message>
    <message>
        <source>Left channel clipped</source>
        <translation>Linker Kanal übersteuert</translation>
    </message>
    <message>
        <source>The left channel is clipped: the click reaches full scale. Turn the volume or the input level down, or play the click on one channel only (clear L or R in the measurement window).</source>
        <translation>Der linke Kanal ist übersteuert: der Klick erreicht den Vollausschlag. Drehen Sie die Lautstärke oder den Aufnahmepegel herunter oder spielen Sie den Klick nur auf einem Kanal (L oder R im Messfenster abwählen).</translation>
    </message>
    <message>
        <source>The left channel is clipped: the click reaches full scale. Record again with a lower input level.</source>
        <translation>Der linke Kanal ist übersteuert: der Klick erreicht den Vollausschlag. Nehmen Sie mit niedrigerem Aufnahmepegel neu auf.</translation>
    </message>
    <message>
        <source>Right channel clipped</source>
        <translation>Rechter Kanal übersteuert</translation>
    </message>
    <message>
        <source>The right channel is clipped: the click reaches full scale. Turn the volume or the input level down, or play the click on one channel only (clear L or R in the measurement window).</source>
        <translation>Der rechte Kanal ist übersteuert: der Klick erreicht den Vollausschlag. Drehen Sie die Lautstärke oder den Aufnahmepegel herunter oder spielen Sie den Klick nur auf einem Kanal (L oder R im Messfenster abwählen).</translation>
    </message>
    <message>
        <source>The right channel is clipped: the click reaches full scale. Record again with a lower input level.</source>
        <translation>Der rechte Kanal ist übersteuert: der Klick erreicht den Vollausschlag. Nehmen Sie mit niedrigerem Aufnahmepegel neu auf.</translation>
    </message>
    <message>
        <source>Click too weak</source>
        <translation>Klick zu leise</translation>
    </message>
    <message>
        <source>The click is too quiet: it hardly stands out from the noise. Turn the volume or the input level up, or move the microphones closer to the loudspeaker.</source>
        <translation>Der Klick ist zu leise: er hebt sich kaum vom Rauschen ab. Drehen Sie die Lautstärke oder den Aufnahmepegel hoch oder stellen Sie die Mikrofone näher an den Lautsprecher.</translation>
    </message>
    <message>
        <source>The click is too quiet: it hardly stands out from the noise. Record again with a higher input level or a louder sound.</source>
        <translation>Der Klick ist zu leise: er hebt sich kaum vom Rauschen ab. Nehmen Sie mit höherem Aufnahmepegel oder einem lauteren Klick neu auf.</translation>
    </message>
    <message>
        <source>Left channel silent</source>
        <translation>Linker Kanal stumm</translation>
    </message>
    <message>
        <source>The left channel hears no click. Is the left microphone connected? Many laptop microphone inputs are mono; use a stereo input.</source>
        <translation>Der linke Kanal hört keinen Klick. Ist das linke Mikrofon angeschlossen? Viele Mikrofoneingänge von Laptops sind mono; nehmen Sie einen Stereo-Eingang.</translation>
    </message>
    <message>
        <source>Right channel silent</source>
        <translation>Rechter Kanal stumm</translation>
    </message>
    <message>
        <source>The right channel hears no click. Is the right microphone connected? Many laptop microphone inputs are mono; use a stereo input.</source>
        <translation>Der rechte Kanal hört keinen Klick. Ist das rechte Mikrofon angeschlossen? Viele Mikrofoneingänge von Laptops sind mono; nehmen Sie einen Stereo-Eingang.</translation>
    </message>
    <message>
        <source>Click at the edge of the buffer</source>
        <translation>Klick am Rand des Puffers</translation>
    </message>
    <message>
        <source>The click arrives too close to the start or end of a buffer, where it cannot be timed: the delay from playback to recording is almost a whole number of buffers, or playback and recording run on different clocks. Wait a few buffers; if it stays there, move the microphones a little, or play and record with the same sound card.</source>
        <translation>Der Klick liegt zu nah am Rand des Puffers, wo er sich nicht zeitlich messen lässt: die Verzögerung von der Wiedergabe bis zur Aufnahme ist fast eine ganze Zahl von Puffern, oder Wiedergabe und Aufnahme laufen mit verschiedenen Takten. Warten Sie einige Puffer; bleibt es so, verschieben Sie die Mikrofone etwas oder spielen und nehmen Sie mit derselben Soundkarte auf.</translation>
    </message>
    <message>
        <source>Sound at the start or end of the recording</source>
        <translation>Klick am Anfang oder Ende der Aufnahme</translation>
    </message>
    <message>
        <source>The sound is too close to the start or end of the recording. Keep some silence before and after every sound.</source>
        <translation>Der Klick liegt zu nah am Anfang oder Ende der Aufnahme. Lassen Sie vor und nach jedem Klick etwas Stille.</translation>
    </message>
    <message>
        <source>Click lost in reverberation</source>
        <translation>Klick im Nachhall</translation>
    </message>
    <message>
        <source>The click is lost in the reverberation of the clicks before it. Move the microphones closer to the loudspeaker and away from the table and the walls; turning it up does not help, as the reverberation grows with it.</source>
        <translation>Der Klick geht im Nachhall der vorigen Klicks unter. Stellen Sie die Mikrofone näher an den Lautsprecher und weiter weg vom Tisch und von den Wänden; lauter stellen hilft nicht, denn der Nachhall wird mit lauter.</translation>
    </message>
    <message>
        <source>The click is lost in the reverberation of the clicks before it. Record closer to the sound, and away from the table and the walls.</source>
        <translation>Der Klick geht im Nachhall der vorigen Klicks unter. Nehmen Sie näher an der Schallquelle und weiter weg vom Tisch und von den Wänden auf.</translation>
    </message>
    <message>
        <source>Channels too unlike</source>
        <translation>Kanäle zu verschieden</translation>
    </message>
    <message>
        <source>The clicks on the two channels are too unlike to compare. Use two microphones of the same kind, point both at the loudspeaker with nothing in between, and keep away from walls.</source>
        <translation>Die Klicks der beiden Kanäle sind zu verschieden, um sie zu vergleichen. Verwenden Sie zwei gleiche Mikrofone, richten Sie beide ohne Hindernis zum Lautsprecher und halten Sie Abstand zu Wänden.</translation>
    </message>
    <message>
        <source>Both channels identical (mono)</source>
        <translation>Beide Kanäle gleich (mono)</translation>
    </message>
    <message>
        <source>Both channels are identical: the sound comes from one microphone (a mono input, or one channel copied to both). Connect two microphones to a stereo input and record in stereo; identical channels always give a delay of 0.</source>
        <translation>Beide Kanäle sind gleich: der Eingang ist mono oder ein Kanal wird doppelt aufgenommen. Schließen Sie zwei Mikrofone an einen Stereo-Eingang an; gleiche Kanäle ergeben immer die Laufzeit 0.</translation>
    </message>
    <message>
        <source>Level changing</source>
        <translation>Pegel schwankt</translation>
    </message>
    <message>
        <source>The click&apos;s level changes from click to click: automatic gain control is probably on. Turn it off in the sound settings and set a fixed input level.</source>
        <translation>Der Pegel schwankt von Klick zu Klick: vermutlich regelt eine automatische Verstärkung nach. Schalten Sie sie in den Toneinstellungen ab und stellen Sie einen festen Aufnahmepegel ein.</translation>
    </message>
    <message>
        <source>Clocks drifting apart</source>
        <translation>Takte laufen auseinander</translation>
    </message>
    <message>
        <source>The playback and recording clocks drift apart: playback and recording run on different devices. Use one sound card for both; the delay between the microphones is not affected, the arrival times are.</source>
        <translation>Wiedergabe und Aufnahme laufen mit verschiedenen Takten auseinander. Spielen und nehmen Sie mit derselben Soundkarte auf; die Laufzeit zwischen den Mikrofonen bleibt richtig, die Ankunftszeiten nicht.</translation>
    </message>
    <message>
        <source>Echo close behind the direct sound</source>
        <translation>Echo dicht am Direktschall</translation>
    </message>
    <message>
        <source>An echo follows close behind the direct sound, or the two channels&apos; clicks differ: the delay may be off by a few microseconds. Move the microphones away from the table and the walls.</source>
        <translation>Ein Echo kommt dicht nach dem Direktschall, oder die Klicks der beiden Kanäle unterscheiden sich: die Laufzeit kann um einige Mikrosekunden daneben liegen. Stellen Sie die Mikrofone weiter weg vom Tisch und von den Wänden.</translation>
    </message>
    <message>
        <source>Echo louder than the direct sound</source>
        <translation>Echo lauter als der Direktschall</translation>
    </message>
    <message>
        <source>An echo is louder than the direct sound: the loudspeaker does not point at the microphones, or a wall sends the sound back. Point the loudspeaker between the two microphones and bring them closer to it.</source>
        <translation>Ein Echo ist lauter als der Direktschall: der Lautsprecher zeigt nicht auf die Mikrofone, oder eine Wand wirft den Schall zurück. Richten Sie den Lautsprecher zwischen die beiden Mikrofone und stellen Sie sie näher heran.</translation>
    </message>
    <message>
        <source>Two groups of delays</source>
        <translation>Zwei Gruppen von Laufzeiten</translation>
    </message>
    <message>
        <source>The delays fall into two groups: some clicks were timed at an echo instead of the direct sound, and the mean may stand for either group. Move the microphones away from the table and the walls and measure again.</source>
        <translation>Die Laufzeiten fallen in zwei Gruppen: einige Klicks wurden an einem Echo statt am Direktschall gemessen, der Mittelwert kann zu beiden Gruppen gehören. Stellen Sie die Mikrofone weiter weg vom Tisch und von den Wänden und messen Sie neu.</translation>
    </message>
    <message>
        <source>Speed of sound far off</source>
        <translation>Schallgeschwindigkeit weit daneben</translation>
    </message>
    <message>
        <source>The speed of sound is far from the expected value: a microphone has probably timed an echo instead of the direct sound, or the difference of the microphones&apos; distances is wrong. Check the distances, point the loudspeaker between the two microphones and bring them closer to it.</source>
        <translation>Die Schallgeschwindigkeit liegt weit neben dem erwarteten Wert: vermutlich hat ein Mikrofon ein Echo statt des Direktschalls gemessen, oder der Unterschied der Abstände der Mikrofone stimmt nicht. Prüfen Sie die Abstände, richten Sie den Lautsprecher zwischen die beiden Mikrofone und stellen Sie sie näher heran.</translation>
    </message>
    <message>
        <source>Reverberation limits the accuracy</source>
        <translation>Nachhall begrenzt die Genauigkeit</translation>
    </message>
    <message>
        <source>The reverberation of the clicks before lies under every click alike, so that more clicks do not average it away: the delay may be off by a few microseconds, and its uncertainty says by how much. Point the loudspeaker between the two microphones and bring them closer to it.</source>
        <translation>Der Nachhall der vorigen Klicks liegt unter jedem Klick gleich, so dass mehr Klicks ihn nicht herausmitteln: die Laufzeit kann um einige Mikrosekunden daneben liegen, und ihre Unsicherheit sagt, um wie viel. Richten Sie den Lautsprecher zwischen die beiden Mikrofone und stellen Sie sie näher heran.</translation>
    </message>
</context>
</TS>
