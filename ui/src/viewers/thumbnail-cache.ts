// Row thumbnails for the life of the page: depot path → object URL, or null when loading failed.
// Entries are never removed and their URLs never revoked, so rows drawn again cost no command.

export const thumbnailCache = new Map<string, string | null>();
