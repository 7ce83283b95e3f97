#pragma once

// "Восстановить из резервной копии…": asks for a backup file, says what it holds (when it
// was made, how many cards) and asks before it replaces the card index the program works
// with; then closes every window (saving as the program's end does) and restores the backup
// with a progress box, as normfond-admin restore does with --replace. True once a card
// index was restored; false, with nothing changed, when the user cancelled or a window
// stayed open. Throws Exception for a card index on a database server or a file that is no
// backup, and whatever the restore throws (it changes nothing then).
bool RestoreCardIndexFromBackup();
