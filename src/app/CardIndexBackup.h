#pragma once

// "Резервная копия…": asks where to write a backup of the card index the program works with
// (proposing a dated file in the documents folder, asking before a file is replaced),
// writes it with a progress box while every window stays as it is, and says where it
// went. Nothing is written when the user cancels a question or stops the copy. Throws
// Exception for a card index on a database server, and whatever the backup throws.
void BackUpCardIndex();
