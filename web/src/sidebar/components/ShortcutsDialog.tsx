import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Dialog from '@mui/material/Dialog';
import DialogActions from '@mui/material/DialogActions';
import DialogContent from '@mui/material/DialogContent';
import DialogTitle from '@mui/material/DialogTitle';
import Typography from '@mui/material/Typography';
import { modifierText, shortcutGroups } from '@/sidebar/utils/shortcuts';

// Fixed when the script starts, from the platform the web view reports.
const groups = shortcutGroups(modifierText(typeof navigator === 'undefined' ? '' : navigator.platform));

/** A read-only list of the keyboard shortcuts, by area. */
export function ShortcutsDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  return (
    <Dialog open={open} onClose={onClose} fullWidth maxWidth={false} slotProps={{ paper: { sx: { maxWidth: 600 } } }}>
      <DialogTitle>Keyboard Shortcuts</DialogTitle>
      <DialogContent sx={{ display: 'flex', flexDirection: 'column', gap: 2 }}>
        {groups.map((group) => (
          <Box key={group.title} component="section" aria-label={group.title}>
            <Typography variant="subtitle2" component="h3" sx={{ color: 'text.secondary', mb: 0.5 }}>
              {group.title}
            </Typography>
            {group.rows.map(([label, key]) => (
              <Box
                key={label}
                data-shortcut={label}
                sx={{ display: 'flex', justifyContent: 'space-between', alignItems: 'center', py: 0.25 }}
              >
                <Typography variant="body2">{label}</Typography>
                <Box
                  component="kbd"
                  sx={{
                    fontFamily: 'monospace',
                    fontSize: 12,
                    bgcolor: 'action.hover',
                    borderRadius: 0.5,
                    px: 0.75,
                    py: 0.25,
                  }}
                >
                  {key}
                </Box>
              </Box>
            ))}
          </Box>
        ))}
      </DialogContent>
      <DialogActions>
        <Button size="small" onClick={onClose}>
          Close
        </Button>
      </DialogActions>
    </Dialog>
  );
}
