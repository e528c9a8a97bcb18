import { z } from 'zod';

// The page runs under a policy without 'unsafe-eval': keep the schema library from probing for code
// compilation (the probe itself is reported as a policy violation). Imported before any schema is made.
z.config({ jitless: true });
