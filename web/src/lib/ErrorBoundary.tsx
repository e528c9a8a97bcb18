import { Component, type ErrorInfo, type ReactNode } from 'react';
import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Typography from '@mui/material/Typography';
import ErrorOutlineIcon from '@mui/icons-material/ErrorOutlineOutlined';
import ExpandLessIcon from '@mui/icons-material/ExpandLess';
import ExpandMoreIcon from '@mui/icons-material/ExpandMore';

interface Props {
  children?: ReactNode;
}

interface State {
  hasError: boolean;
  error: unknown;
  showDetails: boolean;
}

function errorDetails(error: unknown): string {
  if (error instanceof Error) return error.stack || error.message;
  return String(error);
}

// Turns a view that fails while rendering into an error panel; the rest of the window keeps working.
export class ErrorBoundary extends Component<Props, State> {
  override state: State = { hasError: false, error: null, showDetails: false };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { hasError: true, error };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('ErrorBoundary caught:', error, info.componentStack);
  }

  private readonly reload = () => this.setState({ hasError: false, error: null, showDetails: false });

  private readonly toggleDetails = () => this.setState((s) => ({ showDetails: !s.showDetails }));

  override render() {
    if (!this.state.hasError) return this.props.children;
    const { showDetails, error } = this.state;
    return (
      <Box
        role="alert"
        sx={{ display: 'flex', flexDirection: 'column', alignItems: 'center', justifyContent: 'center', p: 4, gap: 2 }}
      >
        <ErrorOutlineIcon sx={{ fontSize: 48, color: 'error.main' }} />
        <Typography sx={{ fontWeight: 600 }}>Something went wrong</Typography>
        <Typography sx={{ color: 'text.secondary' }}>
          An unexpected error occurred. You can try reloading this view.
        </Typography>
        <Box sx={{ display: 'flex', gap: 1 }}>
          <Button variant="outlined" onClick={this.reload}>
            Reload
          </Button>
          <Button
            variant="text"
            size="small"
            onClick={this.toggleDetails}
            endIcon={showDetails ? <ExpandLessIcon /> : <ExpandMoreIcon />}
          >
            {showDetails ? 'Hide details' : 'Show details'}
          </Button>
        </Box>
        {showDetails && (
          <Box
            component="pre"
            sx={{
              m: 0,
              p: 1.5,
              maxWidth: 600,
              width: '100%',
              maxHeight: 200,
              overflow: 'auto',
              bgcolor: 'background.paper',
              border: 1,
              borderColor: 'divider',
              borderRadius: 1,
              fontSize: '0.75rem',
              whiteSpace: 'pre-wrap',
              wordBreak: 'break-word',
              overflowWrap: 'anywhere',
            }}
          >
            {errorDetails(error)}
          </Box>
        )}
      </Box>
    );
  }
}
